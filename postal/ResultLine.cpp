// Taking a result line apart into code, address and organization name.
#include "postal/ResultLine.h"

#include "text/TextOperations.h"

namespace brevanto {

// Splits a result line by fixed byte positions: the code is bytes 1 to 7, CodeWithBar joins bytes
// 1 to 3 and 4 to 7 with "-", and the rest starts at byte 9. With no space in the rest, all of it
// is the address. Otherwise the first space splits it: a space at 5 gives address bytes 1 to 4,
// the name from 6, and sets HasOrganization.
TResultLineParts SplitResultLine(std::string_view line) {
  TResultLineParts parts;
  parts.Code = cp932::SubText(line, 1, 7);
  parts.CodeWithBar = cp932::SubText(line, 1, 3) + "-" + cp932::SubText(line, 4, 4);
  const std::string rest = cp932::SubText(line, 9, static_cast<long long>(line.size()) - 8);
  const size_t space = cp932::TextPos(" ", rest);
  if (space == 0) {
    parts.Address = rest;
    return parts;
  }
  parts.Address = cp932::SubText(rest, 1, static_cast<long long>(space) - 1);
  parts.Organization =
      cp932::SubText(rest, static_cast<long long>(space) + 1, static_cast<long long>(rest.size() - space));
  parts.HasOrganization = true;
  return parts;
}

}  // namespace brevanto
