// A town written in kana (まるのうち, マルノウチ, ﾏﾙﾉｳﾁ), or partly in kana:
// its name's first characters then the reading of the rest (丸のうち), or
// the reading of its first part then the rest of its name (かすみが関).
#pragma once

#include <string_view>

#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

// What the person wrote from the start of `after` up to the first ASCII
// character is compared with the towns' names and readings; a town is
// taken only when one town fits.
bool KanaTown(const Municipality& m, const After& after, TownFound& out);

// After a town written in kana, a number and then kana again (みなみまち1じょう
// for 南町1条, a town of its own) is more of the name: the town read is only
// its start.
bool KanaGoesOn(std::string_view source, size_t end);

}  // namespace brevanto::address
