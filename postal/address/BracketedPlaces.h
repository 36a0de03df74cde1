// Places that the data names in brackets after a town (三里塚(御料牧場・成田国際
// 空港内), 干俣(万座温泉)), as people write them: after the town's name with
// no bracket, or in brackets of their own.
#pragma once

#include <string>
#include <string_view>

#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

// A shorter town whose note names a place that takes more of `text` than
// the longest town does: 三里塚御料牧場 is 三里塚(御料牧場・成田国際空港内),
// not the town 三里塚御料 and a 小字 牧場. `found` becomes that town.
void ShorterTownNamingMore(const Municipality& m, std::string_view text, TownFound& found);

// A hint in brackets right after the town (干俣(万座温泉)) is read as the
// name that chooses among the town's bracketed records: the text after the
// town with the brackets taken out, or "" when it does not begin with one.
std::string BracketHint(std::string_view afterTown);

}  // namespace brevanto::address
