// Among the records of one town, the one that holds what the address
// writes after the town: the building and its floor, the block numbers, or
// a place that a record's note names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postal/address/AddressAnswer.h"
#include "postal/address/TownIndex.h"
#include "postal/address/WrittenBlock.h"

namespace brevanto::address {

// The building's records when the address names the building: true, and
// `out` set, when `after` names a building of the town `base` of `m`.
bool ChooseBuilding(const Municipality& m, const std::string& base, std::string_view after, const WrittenBlock& block,
                    AddressAnswer& out);

// Among the records of one town (`group`), the one that holds the block
// written. `byName` is set when a note chose the record by a name the
// address writes after the town (a 小字, a half of the town).
AddressAnswer ChooseInTown(const std::vector<const TownEntry*>& group, const WrittenBlock& block,
                           std::string_view after, std::string_view street, bool& byName);

}  // namespace brevanto::address
