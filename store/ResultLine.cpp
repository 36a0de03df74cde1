// Taking a result line apart into code, address and organization name.
#include "ResultLine.h"

#include "Text.h"

namespace brevanto {

TResultLineParts SplitResultLine(std::string_view line) {
  TResultLineParts parts;
  parts.Code = SubText(line, 1, 7);
  parts.CodeWithBar = SubText(line, 1, 3) + "-" + SubText(line, 4, 4);
  // The code takes bytes 1 to 7 and byte 8 is skipped, so the rest starts at byte 9; a line of 8
  // bytes or fewer leaves it empty.
  const std::string rest = SubText(line, 9, static_cast<long long>(line.size()) - 8);
  const size_t space = TextPos(" ", rest);
  // TextPos counts from 1 and gives 0 when no space starts at a character boundary.
  if (space == 0) {
    parts.Address = rest;
    return parts;
  }
  parts.Address = SubText(rest, 1, static_cast<long long>(space) - 1);
  // The first space splits the rest: for "AB C" the space is at 3, so the address is "AB" and the
  // organization is "C".
  parts.Organization = SubText(rest, static_cast<long long>(space) + 1, static_cast<long long>(rest.size() - space));
  parts.HasOrganization = true;
  return parts;
}

}  // namespace brevanto
