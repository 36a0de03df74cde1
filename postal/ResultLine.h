// The result line's format and the one function that takes it apart.
//
// A result line is a record's lines joined by single ASCII spaces: the
// seven-digit code (bytes 1 to 7), a space (byte 8), the address and, for an
// organization record, a further space and the organization's name. The
// first ASCII space after byte 8 is the boundary between address and name,
// whatever kind of record the line came from.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

struct TResultLineParts {
  std::string Code;         // the first seven bytes
  std::string CodeWithBar;  // the code with an ASCII "-" after its third byte
  std::string Address;
  std::string Organization;      // empty for an area line (and for an empty name)
  bool HasOrganization = false;  // a name part follows the address, even an empty one
  // The record's reading (TqvKadrel::ReadingOf); SplitResultLine, which
  // sees only the line, leaves it empty.
  std::string Reading;
};

TResultLineParts SplitResultLine(std::string_view line);

}  // namespace brevanto
