// A lot number written in kanji numerals where the address ends
// (串本町くじ野川一二三四, 千二百三番地): the fold reads kanji numerals as
// digits only before a counting word (丁目, 番, 号), since so many towns
// carry numerals in their names (一宮, 十三).
#pragma once

#include <string>
#include <string_view>

namespace brevanto::address {

// `normal` (normalised area text) with the last run of two or more kanji
// numerals in digits, when that run ends the text or stands before a dash,
// a blank or 番地; "" when there is none. The reader tries it only when the
// text as written has no exact answer, so that a town named 十三 stays one.
std::string LotInDigits(std::string_view normal);

}  // namespace brevanto::address
