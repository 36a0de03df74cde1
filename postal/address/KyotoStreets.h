// Kyoto's streets: the town written after the street it lies on and the
// direction from the crossing (烏丸通二条下る秋野々町), or after the street
// alone (寺町通主計町).
#pragma once

#include <string_view>

#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

// 烏丸通二条下る秋野々町, 四条通烏丸東入長刀鉾町: the town after the last
// direction that a town of `m` follows; `out` holds it and the street.
bool StreetTown(const Municipality& m, std::string_view text, TownFound& out);

// A street named before the town without a direction (あああ通り主計町,
// 寺町通主計町), in 京都市 only: the town after the last 通 that a town of
// the ward follows decides, whatever the street.
bool TownAfterStreet(const Municipality& m, std::string_view text, TownFound& out);

}  // namespace brevanto::address
