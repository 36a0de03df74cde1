// Reading a lot number written in kanji numerals.
#include "postal/address/KanjiLotNumber.h"

#include <vector>

#include "postal/address/AddressText.h"

namespace brevanto::address {

namespace {

// The value of the numeral at `i` (0 to 9, or -10, -100, -1000 for 十, 百
// and 千); -1 when it is none.
int Numeral(std::string_view s, size_t i) {
  static const std::vector<std::pair<std::string, int>> numerals = [] {
    std::vector<std::pair<std::string, int>> v;
    const char* digits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    for (int d = 0; d < 10; ++d) v.push_back({Sjis(digits[d]), d});
    v.push_back({Sjis("十"), -10});
    v.push_back({Sjis("百"), -100});
    v.push_back({Sjis("千"), -1000});
    return v;
  }();
  for (const auto& [text, value] : numerals)
    if (At(s, i, text)) return value;
  return -1;
}

// 一二三四 = 1234 (digit by digit), 千二百三 = 1203.
long Value(const std::vector<int>& parts) {
  long v = 0, current = -1;
  bool positional = true;
  for (int p : parts) positional = positional && p >= 0;
  if (positional) {
    for (int p : parts) v = v * 10 + p;
    return v;
  }
  for (int p : parts) {
    if (p >= 0) current = p;
    else {
      v += (current < 0 ? 1 : current) * -p;
      current = -1;
    }
  }
  return v + (current < 0 ? 0 : current);
}

}  // namespace

std::string LotInDigits(std::string_view normal) {
  static const std::string banchi = Sjis("番地"), ban = Sjis("番");
  size_t runFrom = std::string_view::npos, runTo = 0;
  std::vector<int> parts, runParts;
  for (size_t i = 0; i < normal.size();) {
    const int v = Numeral(normal, i);
    if (v == -1) {
      i += CharLength(normal, i);
      continue;
    }
    const size_t from = i;
    parts.clear();
    for (int p; i < normal.size() && (p = Numeral(normal, i)) != -1; i += 2) parts.push_back(p);
    const bool ends = i == normal.size() || normal[i] == '-' || normal[i] == ' ' || At(normal, i, banchi) ||
                      (At(normal, i, ban) && i + ban.size() < normal.size() && IsDigit(normal[i + ban.size()]));
    if (parts.size() >= 2 && ends) {
      runFrom = from;
      runTo = i;
      runParts = parts;
    }
  }
  if (runFrom == std::string_view::npos) return {};
  return std::string(normal.substr(0, runFrom)) + std::to_string(Value(runParts)) + std::string(normal.substr(runTo));
}

}  // namespace brevanto::address
