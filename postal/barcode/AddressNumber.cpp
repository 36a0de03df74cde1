// The extraction rules of the address number, on code points.
#include "postal/barcode/AddressNumber.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace brevanto::barcode {
namespace {

enum class Role : uint8_t {
  Deleted,          // removed, and what follows closes up
  Hyphen,           // a hyphen wherever it stands
  HyphenInNumber,   // a hyphen between two digits, else a character like any other
  KanjiDigit,       // a kanji numeral's digit (value)
  KanjiMultiplier,  // 十 百 千 (value)
  NumberSuffix,     // a kanji numeral right before it is read as digits
};

struct CharacterRule {
  char32_t character;
  Role role;
  uint16_t value;
  bool ourReading;  // true where the manual is silent and this is our choice
};

// Every character the extraction treats otherwise than "not taken". The
// rows marked true are the readings chosen where the manual is open: they
// are those its worked examples need or that a typed address plainly
// means, and the manual page lists them.
constexpr CharacterRule kCharacterRules[] = {
    // Deleted: the manual's four, and the half-width middle dot.
    {U'&', Role::Deleted, 0, false},
    {U'/', Role::Deleted, 0, false},
    {U'・', Role::Deleted, 0, false},
    {U'.', Role::Deleted, 0, false},
    {U'･', Role::Deleted, 0, true},
    // Dashes that people type for the hyphen of "1-2-3".
    {U'-', Role::Hyphen, 0, false},
    {U'‐', Role::Hyphen, 0, true},
    {U'‑', Role::Hyphen, 0, true},
    {U'‒', Role::Hyphen, 0, true},
    {U'–', Role::Hyphen, 0, true},
    {U'—', Role::Hyphen, 0, true},
    {U'―', Role::Hyphen, 0, true},
    {U'−', Role::Hyphen, 0, true},
    {U'─', Role::Hyphen, 0, true},
    {U'━', Role::Hyphen, 0, true},
    // The long-vowel mark is a hyphen in "1ー2ー3", a katakana in "コーポ".
    {U'ー', Role::HyphenInNumber, 0, true},
    {U'ｰ', Role::HyphenInNumber, 0, true},
    // Kanji numerals: the manual names none; these are the ones addresses use.
    {U'〇', Role::KanjiDigit, 0, true},
    {U'一', Role::KanjiDigit, 1, true},
    {U'二', Role::KanjiDigit, 2, true},
    {U'三', Role::KanjiDigit, 3, true},
    {U'四', Role::KanjiDigit, 4, true},
    {U'五', Role::KanjiDigit, 5, true},
    {U'六', Role::KanjiDigit, 6, true},
    {U'七', Role::KanjiDigit, 7, true},
    {U'八', Role::KanjiDigit, 8, true},
    {U'九', Role::KanjiDigit, 9, true},
    {U'壱', Role::KanjiDigit, 1, true},
    {U'弐', Role::KanjiDigit, 2, true},
    {U'参', Role::KanjiDigit, 3, true},
    {U'十', Role::KanjiMultiplier, 10, true},
    {U'拾', Role::KanjiMultiplier, 10, true},
    {U'百', Role::KanjiMultiplier, 100, true},
    {U'千', Role::KanjiMultiplier, 1000, true},
    // The characters after which a kanji numeral is a number (丁目 and 番地
    // start with 丁 and 番; 地割 is matched as a pair).
    {U'丁', Role::NumberSuffix, 0, false},
    {U'番', Role::NumberSuffix, 0, false},
    {U'号', Role::NumberSuffix, 0, false},
    {U'線', Role::NumberSuffix, 0, false},
    {U'の', Role::NumberSuffix, 0, false},
    {U'ノ', Role::NumberSuffix, 0, false},
};

// The table sorted by character once, for a lookup per character of a list's every row.
const CharacterRule* RuleOf(char32_t c) {
  static const std::vector<CharacterRule> sorted = [] {
    std::vector<CharacterRule> v(std::begin(kCharacterRules), std::end(kCharacterRules));
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.character < b.character; });
    return v;
  }();
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), c,
                                   [](const CharacterRule& s, char32_t x) { return s.character < x; });
  return it != sorted.end() && it->character == c ? &*it : nullptr;
}

bool Is(char32_t c, Role role) {
  const CharacterRule* s = RuleOf(c);
  return s && s->role == role;
}

bool IsKanjiNumeral(char32_t c) { return Is(c, Role::KanjiDigit) || Is(c, Role::KanjiMultiplier); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLetter(char32_t c) { return c >= U'A' && c <= U'Z'; }

// UTF-8 to code points; a malformed byte becomes U+FFFD, which no rule takes.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool good = length != 0 && i + length <= text.size();
    for (size_t k = 1; good && k < length; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      good = (t >> 6) == 2;
      c = (c << 6) | (t & 0x3F);
    }
    if (!good) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// Full-width ASCII as ASCII, small letters as capitals (rule 1), and the
// ideographic space as a space.
char32_t Folded(char32_t c) {
  if (c >= U'！' && c <= U'～') c -= 0xFEE0;
  if (c == U'\u3000') c = U' ';
  if (c >= U'a' && c <= U'z') c -= 0x20;
  return c;
}

// The digits of a kanji numeral: "二十三" 23, "百五" 105, "一〇五" 105
// (written digit by digit when it has no 十 百 千).
std::string KanjiNumberDigits(const std::vector<char32_t>& run) {
  bool positional = true;
  for (char32_t c : run)
    if (Is(c, Role::KanjiMultiplier)) positional = false;
  std::string digits;
  if (positional) {
    for (char32_t c : run) digits += static_cast<char>('0' + RuleOf(c)->value);
    return digits;
  }
  unsigned total = 0, pending = 0;
  bool hasPending = false;
  for (char32_t c : run) {
    const CharacterRule* s = RuleOf(c);
    if (s->role == Role::KanjiDigit) {
      pending = pending * 10 + s->value;
      hasPending = true;
    } else {
      total += (hasPending ? pending : 1) * s->value;
      pending = 0;
      hasPending = false;
    }
  }
  return std::to_string(total + pending);
}

// A kanji numeral run at `i` is read as digits when one of the manual's
// characters follows it: 丁目 丁 番地 番 号 地割 線 の ノ.
bool SuffixFollows(const std::vector<char32_t>& text, size_t i) {
  if (i >= text.size()) return false;
  if (Is(text[i], Role::NumberSuffix)) return true;
  return text[i] == U'地' && i + 1 < text.size() && text[i + 1] == U'割';
}

}  // namespace

std::string AddressNumberOf(std::string_view afterTown) {
  // Rules 1 and 2: capitals, the deleted characters gone.
  std::vector<char32_t> text;
  for (char32_t c : CodePoints(afterTown)) {
    c = Folded(c);
    if (!Is(c, Role::Deleted)) text.push_back(c);
  }
  // Kanji numerals before the manual's characters as ASCII digits; the
  // other dashes as the hyphen.
  std::vector<char32_t> plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (IsKanjiNumeral(text[i])) {
      size_t end = i;
      while (end < text.size() && IsKanjiNumeral(text[end])) ++end;
      std::vector<char32_t> run(text.begin() + i, text.begin() + end);
      if (SuffixFollows(text, end)) {
        for (char d : KanjiNumberDigits(run)) plain.push_back(static_cast<char32_t>(d));
      } else {
        plain.insert(plain.end(), run.begin(), run.end());
      }
      i = end;
      continue;
    }
    char32_t c = text[i];
    if (Is(c, Role::Hyphen)) c = U'-';
    plain.push_back(c);
    ++i;
  }
  for (size_t i = 0; i < plain.size(); ++i)
    if (Is(plain[i], Role::HyphenInNumber) && i > 0 && IsDigit(plain[i - 1]) && i + 1 < plain.size() &&
        IsDigit(plain[i + 1]))
      plain[i] = U'-';

  // Rule 3: digits, hyphens and a letter standing alone are taken; a lone
  // F right after a digit is a floor, not a letter. Rules 4-6: what stands
  // before a taken character is one hyphen, never at the start.
  std::string taken;
  bool gap = false;
  for (size_t i = 0; i < plain.size(); ++i) {
    const char32_t c = plain[i];
    bool take = IsDigit(c) || c == U'-';
    if (IsLetter(c)) {
      const bool alone = (i == 0 || !IsLetter(plain[i - 1])) && (i + 1 == plain.size() || !IsLetter(plain[i + 1]));
      const bool floor = c == U'F' && i > 0 && IsDigit(plain[i - 1]);
      take = alone && !floor;
    }
    if (!take) {
      gap = true;
      continue;
    }
    if (c == U'-' || gap) {
      if (!taken.empty() && taken.back() != '-') taken += '-';
      gap = false;
      if (c == U'-') continue;
    }
    taken += static_cast<char>(c);
  }
  // A hyphen next to a letter goes, and one left at the end.
  std::string number;
  for (size_t i = 0; i < taken.size(); ++i) {
    if (taken[i] == '-') {
      const bool nextToLetter = (i > 0 && IsLetter(static_cast<unsigned char>(taken[i - 1]))) ||
                                (i + 1 < taken.size() && IsLetter(static_cast<unsigned char>(taken[i + 1])));
      if (nextToLetter || i + 1 == taken.size()) continue;
    }
    number += taken[i];
  }
  return number;
}

std::string PostBoxNumberOf(std::string_view afterTown) {
  std::vector<char32_t> text;
  for (char32_t c : CodePoints(afterTown)) text.push_back(Folded(c));
  static constexpr char32_t kBox[] = {U'私', U'書', U'箱'};
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    if (text[i] != kBox[0] || text[i + 1] != kBox[1] || text[i + 2] != kBox[2]) continue;
    size_t at = i + 3;
    while (at < text.size() && (text[at] == U' ' || text[at] == U'第')) ++at;
    std::string digits;
    while (at < text.size() && IsDigit(text[at])) digits += static_cast<char>(text[at++]);
    if (digits.empty()) {
      std::vector<char32_t> run;
      while (at < text.size() && IsKanjiNumeral(text[at])) run.push_back(text[at++]);
      if (!run.empty()) digits = KanjiNumberDigits(run);
    }
    return digits;
  }
  return "";
}

}  // namespace brevanto::barcode
