// A town written with a part of its name left out or added: 町 or 村
// (群馬県太田市飯塚 for 飯塚町, 本町村 for 本町), a leading part of a compound
// name (中之郷 for 余呉町中之郷), a ward the municipality has but the data does
// not write (紀伊長島区長島 for 長島), and the forms of TownWrittenOtherwise.h.
#pragma once

#include <string_view>
#include <vector>

#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

// The bytes of `text` that the town `base` takes when 町 and 村 may be left
// out of either (and a ward's 区 out of the data's name) (群馬県太田市飯塚 for 飯塚町, 余呉中之郷 for 余呉町中之郷,
// 本町 村 for 本町); 0 when it does not fit or fits only as it is written.
size_t LooseLength(std::string_view base, std::string_view text);

// The towns the loose rules find; unique bases, the ones taking the most
// text first.
std::vector<TownFound> LooseTowns(const Municipality& m, std::string_view text);

}  // namespace brevanto::address
