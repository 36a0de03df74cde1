// The canonical form in which written addresses and the data's town names
// are compared: blanks gone, a dash after a digit made "-", numerals before
// 丁(目), 条, 線, 番(町, 地), 号, 地割, 軒 and 区 in Arabic digits, 大字 and 字 left out,
// spelling variants folded (and, in addresses only, katakana that people
// type for the kanji they look like: ニ ハ ロ エ カ for 二 八 口 工 力). Both sides pass through it, so what it merges
// is merged alike in the data and in the query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto::address {

// The CP932 form of a UTF-8 literal, for the words this reader looks for.
std::string Sjis(std::string_view utf8);

// The length of the character at `i`: 2 for a lead byte with a byte behind
// it, else 1.
size_t CharLength(std::string_view s, size_t i);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `text` is normalised area text (full-width digits and letters already
// ASCII).
std::string FoldAddress(std::string_view text);

// Where the fold took out what marks the start of a new part of the
// address: a blank, or 字 (大字) before a 小字's name. Positions in the
// folded text, ascending.
struct FoldMarks {
  std::vector<size_t> partStarts;
  // For each byte of the folded text, the position in the text given that
  // it comes from: what the person wrote there, before kana were folded.
  std::vector<size_t> sourceOf;
  bool StartsPart(size_t pos) const;
};
std::string FoldAddress(std::string_view text, FoldMarks* marks);

// A kana at `i`, or a mark that belongs to one: voiced marks and the long
// vowel, full- or half-width (ｶﾞ is two characters).
bool IsKanaChar(std::string_view s, size_t i);

// Reads the decimal number at `pos` (ASCII digits), moving `pos` past it;
// -1 when there is none. Numbers too long to matter saturate.
long ReadNumber(std::string_view s, size_t& pos);

// True when `s` holds `word` at `pos`.
inline bool At(std::string_view s, size_t pos, std::string_view word) {
  return pos <= s.size() && s.substr(pos, word.size()) == word;
}

}  // namespace brevanto::address
