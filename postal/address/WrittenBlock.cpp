// Reading block numbers, buildings and floors.
#include "postal/address/WrittenBlock.h"

#include "postal/address/AddressText.h"

namespace brevanto::address {

namespace {

struct Words {
  std::string chome = Sjis("丁目"), banchi = Sjis("番地"), ban = Sjis("番"), go = Sjis("号");
  std::string chiwari = Sjis("地割"), jou = Sjis("条"), sen = Sjis("線"), dai = Sjis("第");
  std::string no = Sjis("の"), kai = Sjis("階"), chika = Sjis("地下");
};

const Words& W() {
  static const Words w;
  return w;
}

// A floor at `pos`: 23階, 23F, 地下1階, B1F, B1 (a B and digits that end the
// text or stand before a blank).
bool ReadFloor(std::string_view s, size_t pos, WrittenBlock& b) {
  const Words& w = W();
  size_t p = pos;
  bool basement = false;
  if (At(s, p, w.chika)) {
    basement = true;
    p += w.chika.size();
  } else if (p < s.size() && s[p] == 'B') {
    basement = true;
    ++p;
  }
  if (p >= s.size() || !IsDigit(s[p])) return false;
  // A floor's digits stand right after a word, never inside a number.
  if (pos > 0 && IsDigit(s[pos - 1])) return false;
  const long n = ReadNumber(s, p);
  const bool word = At(s, p, w.kai) || (p < s.size() && s[p] == 'F');
  // A bare B1 only where nothing but a blank follows it.
  if (!word && !(s[pos] == 'B' && (p == s.size() || s[p] == ' '))) return false;
  b.hasFloor = true;
  b.basement = basement;
  b.floor = n;
  return true;
}

}  // namespace

WrittenBlock ReadBlock(std::string_view s) {
  const Words& w = W();
  WrittenBlock b;
  size_t p = 0;
  while (p < s.size()) {
    size_t q = p;
    if (At(s, q, w.dai)) q += w.dai.size();
    const long n = ReadNumber(s, q);
    if (n < 0) break;
    // A number with 階 or F behind it is a floor, not a block.
    if (At(s, q, w.kai) || (q < s.size() && s[q] == 'F')) break;
    BlockLevel level = BlockLevel::Unknown;
    if (At(s, q, w.chome)) {
      level = BlockLevel::Chome;
      q += w.chome.size();
    } else if (At(s, q, w.chiwari)) {
      level = BlockLevel::Chome;
      q += w.chiwari.size();
    } else if (At(s, q, w.banchi)) {
      level = BlockLevel::Ban;
      q += w.banchi.size();
    } else if (At(s, q, w.ban)) {
      level = BlockLevel::Ban;
      q += w.ban.size();
    } else if (At(s, q, w.go)) {
      level = BlockLevel::Go;
      q += w.go.size();
    }
    b.numbers.push_back({level, n});
    p = q;
    if (p < s.size() && s[p] == '-') {
      ++p;
      // A lot with a letter: 4028-ロ, 12-A.
      if (p < s.size() && !IsDigit(s[p])) {
        p += CharLength(s, p);
        break;
      }
    } else if (At(s, p, w.no) && p + w.no.size() < s.size() && IsDigit(s[p + w.no.size()])) {
      p += w.no.size();
    }
  }
  b.rest = std::string(s.substr(p));
  const std::string_view rest = b.rest;
  for (size_t i = 0; i < rest.size(); i += CharLength(rest, i)) {
    if (ReadFloor(rest, i, b)) {
      b.rest.resize(i);
      break;
    }
  }
  return b;
}

std::vector<BlockLevel> LevelsOf(const std::vector<BlockNumber>& numbers, BlockLevel first) {
  std::vector<BlockLevel> levels;
  BlockLevel previous = BlockLevel::Unknown;
  for (const auto& n : numbers) {
    BlockLevel level = n.level;
    if (level == BlockLevel::Unknown)
      level = previous == BlockLevel::Unknown ? first : static_cast<BlockLevel>(static_cast<int>(previous) + 1);
    levels.push_back(level);
    previous = level;
  }
  return levels;
}

}  // namespace brevanto::address
