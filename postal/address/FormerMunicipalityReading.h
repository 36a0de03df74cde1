// An address written with a municipality that a merger has ended (埼玉県
// 北埼玉郡騎西町, 伊香郡余呉町中之郷): read in the municipality it is part of
// now, with the former name and the day of the change in the answer.
#pragma once

#include <string_view>
#include <vector>

#include "postal/address/MergedMunicipalities.h"
#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"
#include "postal/address/WardLeftOut.h"

namespace brevanto::address {

// The former municipalities that `text` names from `from` on (of
// `prefecture` when it is not -1), each as a reading of its municipality
// of today, or of every ward of its city.
void AddFormerReadings(const MergedMunicipalities& mergers, const CitiesOfWards& cities, std::string_view text,
                       size_t from, int prefecture, std::vector<MunicipalityReading>& out);

// The former municipalities that became part of `city` and that `text`
// names at `from`, right after the city's name without a ward: readings of
// the city past the former name.
void AddFormerTownReadings(const MergedMunicipalities& mergers, const CityOfWards& city, std::string_view text,
                           size_t from, std::vector<MunicipalityReading>& out);

// `t` is what the municipality of today made of `after` for the former
// reading `r`: a town of today named by the former name and the town it
// had is tried too, today's towns that bear the former name alone come
// first, and the answer says the former name was read.
void ReadAsFormer(const TownIndex& index, const MunicipalityReading& r, const After& after, TownAnswer& t);

}  // namespace brevanto::address
