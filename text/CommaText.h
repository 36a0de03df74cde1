// Comma text, as the postal service's CSV lines are written.
#pragma once

#include <string_view>

#include "text/StringList.h"

namespace brevanto::cp932 {

// Splits comma text: blanks are 0x01-0x20; quoted fields with doubled quotes;
// unquoted blanks separate like a comma; see the tests for every rule.
void SplitCommaText(std::string_view text, TStringList& list);

}  // namespace brevanto::cp932
