// Romaji as people type it: long vowels marked with a macron or a
// circumflex (Ōdōri, Tôkyô), which CP932 cannot hold. At the edge where a
// query becomes CP932, such a query loses the marks rather than the
// letters: the romaji key reads a long vowel the same with or without them.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// For a UTF-8 text of nothing but Latin letters (those with a macron or a
// circumflex included), blanks, hyphens and apostrophes: the text with
// ā ī ū ē ō and â î û ê ô (either case) as plain letters. Any other text
// comes back as it is.
std::string RomajiWithoutMacrons(std::string_view utf8);

}  // namespace brevanto
