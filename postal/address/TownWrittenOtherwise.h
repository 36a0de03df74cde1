// Towns written otherwise than the data writes them, beyond 町 or 村 and a
// leading part before them (LooseTownNames.h): a leading part that is a
// place of its own left out (三栄町 for 四谷三栄町, where 四谷 is a town of the
// ward too; 三崎町 for 神田三崎町, where other towns begin with 神田; 8条東 for
// 北8条東), 番町 for 番丁 (和歌山市7番町 for 七番丁), and a kanji that CP932 lacks where the data writes its reading
// in hiragana (穝 for さい: the postal service writes such kanji so in both
// its editions, and the conversion of the typed text leaves a NUL for it).
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "postal/address/TownIndex.h"

namespace brevanto::address {

// The towns of `m` that `text` (folded) begins with by these rules: each
// town's folded name and the bytes of `text` it takes.
std::vector<std::pair<std::string_view, size_t>> TownsWrittenOtherwise(const Municipality& m, std::string_view text);

}  // namespace brevanto::address
