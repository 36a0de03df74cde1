// Towns written otherwise than the data writes them.
#include "postal/address/TownWrittenOtherwise.h"

#include <string>

#include "postal/address/AddressText.h"

namespace brevanto::address {

namespace {

bool IsHiragana(std::string_view s, size_t i) {
  return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x82 && static_cast<unsigned char>(s[i + 1]) >= 0x9F &&
         static_cast<unsigned char>(s[i + 1]) <= 0xF1;
}

// The bytes of `text` that `base` takes when each NUL of `text` stands for
// a run of hiragana in `base`; 0 when there is no NUL or it does not fit.
size_t LengthWithMissingKanji(std::string_view base, std::string_view text) {
  size_t i = 0, j = 0;
  bool missing = false;
  while (i < base.size()) {
    if (j < text.size() && text[j] == '\0' && IsHiragana(base, i)) {
      while (IsHiragana(base, i)) i += 2;
      ++j;
      missing = true;
      continue;
    }
    const size_t n = CharLength(base, i);
    if (j + n > text.size() || text.compare(j, n, base, i, n) != 0) return 0;
    i += n;
    j += n;
  }
  return missing ? j : 0;
}

// Where `word` stands in `s` on a character boundary.
size_t FindChar(std::string_view s, std::string_view word) {
  for (size_t i = 0; i + word.size() <= s.size(); i += CharLength(s, i))
    if (At(s, i, word)) return i;
  return std::string_view::npos;
}

bool IsTown(const Municipality& m, std::string_view base) {
  for (const auto& e : m.Towns())
    if (!e.IsFloor() && e.Base() == base) return true;
  return false;
}

bool CharBoundary(std::string_view s, size_t at) {
  size_t i = 0;
  while (i < at) i += CharLength(s, i);
  return i == at;
}

// The towns of `m` other than `base` whose names begin with `lead`,
// counted up to 2.
int OthersBeginningWith(const Municipality& m, std::string_view lead, std::string_view base) {
  int n = 0;
  std::string_view last;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor() || e.Base() == base || e.Base() == last || !At(e.Base(), 0, lead)) continue;
    last = e.Base();
    if (++n == 2) break;
  }
  return n;
}

const std::string& banCho() {
  static const std::string s = Sjis("番丁");
  return s;
}
const std::string& banMachi() {
  static const std::string s = Sjis("番町");
  return s;
}

// Shorter tails than three characters are too often a name of their own.
constexpr size_t kLeastTail = 6;

}  // namespace

std::vector<std::pair<std::string_view, size_t>> TownsWrittenOtherwise(const Municipality& m, std::string_view text) {
  std::vector<std::pair<std::string_view, size_t>> found;
  const bool missing = text.find('\0') != std::string_view::npos;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor()) continue;
    const std::string_view base = e.Base();
    if (missing)
      if (const size_t n = LengthWithMissingKanji(base, text); n > 0) found.push_back({base, n});
    // 番丁 written 番町, or 番町 written 番丁: both read ばんちょう.
    for (const auto& [from, to] : {std::pair{banCho(), banMachi()}, std::pair{banMachi(), banCho()}})
      if (const size_t at = FindChar(base, from); at != std::string_view::npos) {
        std::string other(base);
        other.replace(at, from.size(), to);
        if (At(text, 0, other)) found.push_back({base, other.size()});
      }
    // The leading part, two characters at least, is a town of its own, or
    // a place that other towns' names begin with too (神田 of 神田三崎町 and
    // 神田神保町); one character is enough before a number (北 of 北8条東).
    for (size_t i = 2; i + 4 <= base.size(); i += CharLength(base, i)) {
      const std::string_view tail = base.substr(i);
      if (!At(text, 0, tail)) continue;
      const bool numbered = IsDigit(tail[0]);
      if (numbered && IsDigit(base[i - 1])) continue;  // not inside a number: 38条東 is no 8条東
      if (i < 4 && !numbered) continue;
      if (tail.size() < kLeastTail && !numbered) break;
      const std::string_view lead = base.substr(0, i);
      if ((i >= 4 && (IsTown(m, lead) || OthersBeginningWith(m, lead, base) >= 2)) ||
          (numbered && OthersBeginningWith(m, lead, base) >= 2)) {
        // Every town whose name ends so is as likely (高辻堀川町, 西堀川町).
        for (const auto& o : m.Towns())
          if (!o.IsFloor() && o.Base().size() > tail.size() && o.Base().substr(o.Base().size() - tail.size()) == tail &&
              CharBoundary(o.Base(), o.Base().size() - tail.size()) &&
              !(numbered && IsDigit(o.Base()[o.Base().size() - tail.size() - 1])))
            found.push_back({o.Base(), tail.size()});
      }
      break;
    }
  }
  return found;
}

}  // namespace brevanto::address
