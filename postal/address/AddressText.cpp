// The canonical form of address text.
#include "postal/address/AddressText.h"

#include <algorithm>
#include <vector>

#include "postal/Variants.h"
#include "text/Cp932.h"
#include "text/KanaFold.h"
#include "text/TextOperations.h"

namespace brevanto::address {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

size_t CharLength(std::string_view s, size_t i) {
  return cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsKanaChar(std::string_view s, size_t i) {
  static const std::vector<std::string> marks{"\xDE", "\xDF", "\xB0", Sjis("゛"), Sjis("゜"), Sjis("ー")};
  const std::string_view c = s.substr(i, CharLength(s, i));
  return cp932::IsKanaOnly(c) || std::find(marks.begin(), marks.end(), c) != marks.end();
}

long ReadNumber(std::string_view s, size_t& pos) {
  if (pos >= s.size() || !IsDigit(s[pos])) return -1;
  long v = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    if (v < 100000000) v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  return v;
}

namespace {

struct Words {
  // A line break inside a list's cell parts the address as a blank does.
  std::vector<std::string> blanks{" ", "\t", "\r", "\n", Sjis("　")};
  // Dashes people type between numbers; the long-vowel marks count only
  // after a digit, where no katakana word can stand.
  std::vector<std::string> dashes{"-", Sjis("‐"), Sjis("ー"), Sjis("―"), Sjis("－"), "\xB0"};
  std::vector<std::string> numerals{Sjis("〇"), Sjis("一"), Sjis("二"), Sjis("三"), Sjis("四"),
                                    Sjis("五"), Sjis("六"), Sjis("七"), Sjis("八"), Sjis("九")};
  std::string ten = Sjis("十"), hundred = Sjis("百"), thousand = Sjis("千"), zero = Sjis("零");
  // 丁 and 軒 count in town names too (八丁堀, 七番丁, 二十四軒), and 区 in a
  // town's parts (朝日一区): people write them with digits as well.
  std::vector<std::string> counted{Sjis("丁"), Sjis("条"),   Sjis("線"), Sjis("番"),
                                   Sjis("号"), Sjis("地割"), Sjis("軒"), Sjis("区")};
  std::string oaza = Sjis("大字"), aza = Sjis("字");
  // Characters that look alike and that people type for one another in
  // addresses, though they are not variants of one another elsewhere.
  std::vector<std::pair<std::string, std::string>> lookAlikes{
      {Sjis("ニ"), Sjis("二")}, {Sjis("ハ"), Sjis("八")}, {Sjis("ロ"), Sjis("口")}, {Sjis("エ"), Sjis("工")},
      {Sjis("カ"), Sjis("力")}, {Sjis("舟"), Sjis("船")}, {Sjis("ヱ"), Sjis("工")}, {Sjis("ヰ"), Sjis("イ")},
      // Kanji that only a stroke tells apart, or a popular form, which input
      // methods offer side by side (巿 for 市 is CP932's lack: Cp932.h).
      {Sjis("祗"), Sjis("祇")}, {Sjis("鰺"), Sjis("鯵")}, {Sjis("舘"), Sjis("館")}, {Sjis("篭"), Sjis("籠")},
      {Sjis("桒"), Sjis("桑")}, {Sjis("籔"), Sjis("藪")}, {Sjis("薮"), Sjis("藪")}, {Sjis("鴬"), Sjis("鶯")},
      {Sjis("蛎"), Sjis("蠣")}, {Sjis("竃"), Sjis("竈")}, {Sjis("凾"), Sjis("函")}, {Sjis("麸"), Sjis("麩")},
      // Forms the data writes in some towns and people in others (萬歳 of
      // 旭市, 三光諌山 beside 諫早市, 七ツ家 typed 七ッ家).
      {Sjis("萬"), Sjis("万")}, {Sjis("諫"), Sjis("諌")}, {Sjis("彌"), Sjis("弥")}, {Sjis("ッ"), Sjis("ツ")}};
  // 平和通り and 平和通 are one street.
  std::string toori = Sjis("通り"), tooriShort = Sjis("通");
};

const Words& W() {
  static const Words w;
  return w;
}

// The two bytes at `pos` as one number (0 when there are not two).
unsigned Pair(std::string_view s, size_t pos) {
  if (pos + 1 >= s.size()) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(s[pos])) << 8 | static_cast<unsigned char>(s[pos + 1]);
}

// The value of the kanji numeral at `pos` (one character), or -1; 十, 百 and
// 千 give -10, -100, -1000. Compared as numbers: this runs on every
// character of every town when the index is built.
int NumeralAt(std::string_view s, size_t pos) {
  static const std::vector<std::pair<unsigned, int>> kValues = [] {
    const Words& w = W();
    std::vector<std::pair<unsigned, int>> v;
    for (int d = 0; d < 10; ++d) v.push_back({Pair(w.numerals[d], 0), d});
    v.push_back({Pair(w.zero, 0), 0});
    v.push_back({Pair(w.ten, 0), -10});
    v.push_back({Pair(w.hundred, 0), -100});
    v.push_back({Pair(w.thousand, 0), -1000});
    return v;
  }();
  if (!cp932::IsLeadByte(static_cast<unsigned char>(s[pos]))) return -1;
  const unsigned c = Pair(s, pos);
  for (const auto& [code, value] : kValues)
    if (code == c) return value;
  return -1;
}

// 三十二 = 32, 二〇 = 20, 百一 = 101: positional digits when there is no
// multiplier, else the sum of the multiplied parts.
long NumeralValue(const std::vector<int>& parts) {
  bool positional = true;
  for (int p : parts) positional = positional && p >= 0;
  long v = 0;
  if (positional) {
    for (int p : parts) v = v * 10 + p;
    return v;
  }
  long current = -1;
  for (int p : parts) {
    if (p >= 0) {
      current = p;
    } else {
      v += (current < 0 ? 1 : current) * -p;
      current = -1;
    }
  }
  return v + (current < 0 ? 0 : current);
}

// Replaces a run of kanji numerals that a counted word follows by its
// digits. `from`, when given, receives for each byte of the result the
// position in `s` that it comes from.
std::string ArabicNumerals(std::string_view s, std::vector<size_t>* from) {
  std::string out;
  out.reserve(s.size());
  auto put = [&](std::string_view bytes, size_t at, bool sameLength) {
    out.append(bytes);
    if (from)
      for (size_t k = 0; k < bytes.size(); ++k) from->push_back(sameLength ? at + k : at);
  };
  for (size_t i = 0; i < s.size();) {
    std::vector<int> parts;
    size_t j = i;
    for (int v; j < s.size() && (v = NumeralAt(s, j)) != -1; j += 2) parts.push_back(v);
    if (!parts.empty()) {
      bool counted = false;
      for (const auto& word : W().counted) counted = counted || At(s, j, word);
      if (counted) put(std::to_string(NumeralValue(parts)), i, false);
      else put(s.substr(i, j - i), i, true);
      i = j;
      continue;
    }
    const size_t n = CharLength(s, i);
    put(s.substr(i, n), i, true);
    i += n;
  }
  return out;
}

// Compared as numbers: this runs on every character of every town when the
// index is built.
bool OneOf(std::string_view s, size_t pos, size_t n, const std::vector<std::string>& set) {
  if (n == 1) {
    for (const auto& w : set)
      if (w.size() == 1 && w[0] == s[pos]) return true;
    return false;
  }
  const unsigned c = Pair(s, pos);
  for (const auto& w : set)
    if (w.size() == 2 && Pair(w, 0) == c) return true;
  return false;
}

// ｦ to ﾝ and the half-width voiced marks (the long vowel ｰ is a dash after
// a digit, and a katakana's elsewhere).
bool IsHalfWidthKana(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0xA6 && b <= 0xDF;
}
// ｹ ｶ ﾉ ﾂ: the kana that join two kanji of a place name (三ｹ名, 鰯ｹ島),
// which people type half-width as often as full.
bool IsJoiningKana(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == 0xB9 || b == 0xB6 || b == 0xC9 || b == 0xC2;
}
// A kanji, by its lead byte (kana and symbols lead with 0x81 to 0x84).
bool IsKanjiAt(std::string_view s, size_t pos) {
  if (pos + 1 >= s.size()) return false;
  const auto b = static_cast<unsigned char>(s[pos]);
  return (b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsVoicedMarkByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == 0xDE || b == 0xDF;
}

}  // namespace

bool FoldMarks::StartsPart(size_t pos) const {
  return std::binary_search(partStarts.begin(), partStarts.end(), pos);
}

std::string FoldAddress(std::string_view text) { return FoldAddress(text, nullptr); }

std::string FoldAddress(std::string_view text, FoldMarks* marks) {
  const Words& w = W();
  // Blanks marked where they were, in the text before the numerals are read.
  std::vector<size_t> blanks;
  std::vector<size_t> plainFrom;  // for each byte of `plain`, where it was in `text`
  std::string plain;
  plain.reserve(text.size());
  // A blank between two numbers keeps them apart ("6-10-1 38F"); any
  // other blank goes.
  bool blankAfterDigit = false;
  bool sawDigit = false;
  bool afterKanji = false;
  for (size_t i = 0; i < text.size();) {
    size_t n = CharLength(text, i);
    const bool kanji = n == 2 && IsKanjiAt(text, i);
    if (OneOf(text, i, n, w.blanks)) {
      blankAfterDigit = blankAfterDigit || (!plain.empty() && IsDigit(plain.back()));
      if (marks && !plain.empty() && (blanks.empty() || blanks.back() != plain.size())) blanks.push_back(plain.size());
      i += n;
      continue;
    }
    // 若旅1-2 五丁歩: the numeral will be a digit too.
    if (blankAfterDigit && (IsDigit(text[i]) || text[i] == 'B' || text[i] == 'b' || NumeralAt(text, i) != -1))
      plain += ' ';
    sawDigit = sawDigit || IsDigit(text[i]);
    blankAfterDigit = false;
    if (marks) plainFrom.resize(plain.size(), i);
    if (OneOf(text, i, n, w.dashes) && !plain.empty() && IsDigit(plain.back())) {
      plain += '-';
    } else if (n == 1 && text[i] >= 'a' && text[i] <= 'z') {
      plain += static_cast<char>(text[i] - 'a' + 'A');
    } else if (n == 1 && afterKanji && IsJoiningKana(text[i]) && IsKanjiAt(text, i + 1)) {
      plain += cp932::WideKatakana(text.substr(i, 1));
    } else if (n == 1 && sawDigit && IsHalfWidthKana(text[i])) {
      // A building written in half-width katakana after the block
      // (2-6-1ﾜｰﾙﾄﾞﾋﾞｼﾞﾈｽｶﾞｰﾃﾞﾝ) as the data writes it: full width, a voiced
      // mark joined. A town in half-width kana before it is read by its
      // reading, never as a town the data writes in katakana (旭市イ).
      const size_t m = i + 1 < text.size() && IsVoicedMarkByte(text[i + 1]) ? 2 : 1;
      std::string wide = cp932::WideKatakana(text.substr(i, m));
      for (const auto& [from, to] : w.lookAlikes)
        if (wide == from) wide = to;
      plain += wide;
      n = m;
    } else {
      const std::string* lookAlike = nullptr;
      if (n == 2)
        for (const auto& [from, to] : w.lookAlikes)
          if (Pair(from, 0) == Pair(text, i)) lookAlike = &to;
      plain.append(lookAlike ? std::string_view(*lookAlike) : text.substr(i, n));
    }
    if (marks) plainFrom.resize(plain.size(), i);  // each byte to the start of its character
    afterKanji = kanji;
    i += n;
  }
  // Variants first: 一條 reads as 1条 as 一条 does.
  std::vector<size_t> plainAt;  // for each byte of `arabic`, where it was in `plain`
  const std::string arabic = ArabicNumerals(FoldVariants(plain), marks ? &plainAt : nullptr);
  std::string out;
  out.reserve(arabic.size());
  size_t nextBlank = 0;
  auto markBlank = [&](size_t before) {
    if (!marks) return;
    while (nextBlank < blanks.size() && blanks[nextBlank] <= before) {
      if (marks->partStarts.empty() || marks->partStarts.back() != out.size()) marks->partStarts.push_back(out.size());
      ++nextBlank;
    }
  };
  for (size_t i = 0; i < arabic.size();) {
    if (marks) markBlank(plainAt[i]);
    auto source = [&](size_t from, size_t bytes) {
      if (marks)
        for (size_t k = 0; k < bytes; ++k) marks->sourceOf.push_back(plainFrom[plainAt[std::min(from + k, arabic.size() - 1)]]);
    };
    if (At(arabic, i, w.toori)) {
      source(i, w.tooriShort.size());
      out += w.tooriShort;
      i += w.toori.size();
      continue;
    }
    const bool oaza = At(arabic, i, w.oaza);
    if (oaza || At(arabic, i, w.aza)) {
      if (marks && !out.empty() && (marks->partStarts.empty() || marks->partStarts.back() != out.size()))
        marks->partStarts.push_back(out.size());
      i += oaza ? w.oaza.size() : w.aza.size();
      continue;
    }
    const size_t n = CharLength(arabic, i);
    source(i, n);
    out.append(arabic.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace brevanto::address
