// Reading the notes of the area data's towns.
#include "postal/address/TownNote.h"

#include <algorithm>
#include <climits>

#include "postal/address/AddressText.h"

namespace brevanto::address {

namespace {

struct Words {
  std::string rest = Sjis("その他"), chome = Sjis("丁目"), banchi = Sjis("番地");
  // The town's places written with a lot number alone (玖珂町（番地のみ）) or
  // with the 大字 and a lot (鶴見（大字、番地）): as (番地).
  std::vector<std::string> banchiAlone{Sjis("番地のみ"), Sjis("大字，番地"), Sjis("大字、番地")};
  std::string floorUnknown = Sjis("地階・階層不明"), kai = Sjis("階");
  std::string comma = Sjis("，"), dot = Sjis("・"), range = Sjis("〜"), dai = Sjis("第"), ijou = Sjis("以上");
  struct Unit {
    std::string word;
    BlockLevel level;
  };
  std::vector<Unit> units{{Sjis("丁目"), BlockLevel::Chome}, {Sjis("地割"), BlockLevel::Chome},
                          {Sjis("条"), BlockLevel::Chome},   {Sjis("線"), BlockLevel::Chome},
                          {Sjis("番地"), BlockLevel::Ban},   {Sjis("番"), BlockLevel::Ban},
                          {Sjis("号"), BlockLevel::Go}};
};

const Words& W() {
  static const Words w;
  return w;
}

BlockLevel ReadUnit(std::string_view s, size_t& p, bool& found) {
  for (const auto& u : W().units) {
    if (At(s, p, u.word)) {
      p += u.word.size();
      found = true;
      return u.level;
    }
  }
  found = false;
  return BlockLevel::Unknown;
}

BlockLevel Below(BlockLevel l) {
  return l == BlockLevel::Unknown ? l : static_cast<BlockLevel>(static_cast<int>(l) + 1);
}
BlockLevel Above(BlockLevel l) {
  return l == BlockLevel::Unknown || l == BlockLevel::Chome ? BlockLevel::Unknown
                                                            : static_cast<BlockLevel>(static_cast<int>(l) - 1);
}

// One place written with numbers ("2丁目1番1〜23号", "5", "1〜3214番地",
// "第1地割〜第3地割", "12-3番地"); false when it is something else.
bool ReadRanges(std::string_view s, std::vector<NumberRange>& out) {
  const Words& w = W();
  size_t p = 0;
  while (p < s.size()) {
    if (At(s, p, w.dai)) p += w.dai.size();
    NumberRange r{BlockLevel::Unknown, ReadNumber(s, p), 0};
    if (r.low < 0) return false;
    r.high = r.low;
    bool unit = false;
    r.level = ReadUnit(s, p, unit);
    if (At(s, p, w.range)) {
      p += w.range.size();
      if (At(s, p, w.dai)) p += w.dai.size();
      r.high = ReadNumber(s, p);
      if (r.high < r.low) return false;
      bool unit2 = false;
      const BlockLevel second = ReadUnit(s, p, unit2);
      if (!unit) r.level = second;
    }
    if (At(s, p, w.ijou)) {
      p += w.ijou.size();
      r.high = LONG_MAX;
    }
    if (p < s.size() && s[p] == '-' && p + 1 < s.size() && IsDigit(s[p + 1])) {
      // 12-3番地: the lot 12 and its part 3, the word after both.
      ++p;
      const long sub = ReadNumber(s, p);
      bool unit3 = false;
      const BlockLevel l = ReadUnit(s, p, unit3);
      r.level = l;
      out.push_back(r);
      out.push_back({Below(l), sub, sub});
      continue;
    }
    out.push_back(r);
  }
  // A number without a word takes the level above the next one's.
  for (size_t i = out.size(); i-- > 1;)
    if (out[i - 1].level == BlockLevel::Unknown) out[i - 1].level = Above(out[i].level);
  return !out.empty();
}

std::vector<std::string_view> SplitPlaces(std::string_view s) {
  const Words& w = W();
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    if (At(s, i, w.comma) || At(s, i, w.dot)) {
      parts.push_back(s.substr(start, i - start));
      i += 2;
      start = i;
      continue;
    }
    i += CharLength(s, i);
  }
  parts.push_back(s.substr(start));
  return parts;
}

}  // namespace

TownNote ReadNote(std::string_view note) {
  const Words& w = W();
  TownNote n;
  if (note == w.rest) {
    n.kind = NoteKind::Rest;
    return n;
  }
  if (note == w.chome) {
    n.kind = NoteKind::AnyChome;
    return n;
  }
  if (note == w.banchi || std::find(w.banchiAlone.begin(), w.banchiAlone.end(), note) != w.banchiAlone.end()) {
    n.kind = NoteKind::AnyBanchi;
    return n;
  }
  if (note == w.floorUnknown) {
    n.kind = NoteKind::FloorUnknown;
    return n;
  }
  {
    size_t p = 0;
    const long floor = ReadNumber(note, p);
    if (floor >= 0 && p + w.kai.size() == note.size() && At(note, p, w.kai)) {
      n.kind = NoteKind::Floor;
      n.floor = floor;
      return n;
    }
  }
  n.kind = NoteKind::Places;
  bool anyNumbers = false;
  for (std::string_view part : SplitPlaces(note)) {
    NotePlace place;
    if (ReadRanges(part, place.ranges)) {
      anyNumbers = true;
    } else {
      place.ranges.clear();
      place.name = FoldAddress(part);
      // A place that is neither numbers nor a plain name (以上, を除く, 〜
      // between names) is more than this reader takes apart.
      if (place.name.empty() || place.name.find(w.range) != std::string::npos) {
        n.kind = NoteKind::Unread;
        n.places.clear();
        return n;
      }
    }
    n.places.push_back(std::move(place));
  }
  // "5，6丁目": a number without a word takes the word of the place after
  // it; "4丁目1〜2番・10〜27番": a place that starts below the place before
  // it lies inside that place's coarser levels.
  for (size_t i = n.places.size(); i-- > 1;) {
    auto& a = n.places[i - 1].ranges;
    const auto& b = n.places[i].ranges;
    if (a.size() == 1 && a[0].level == BlockLevel::Unknown && !b.empty()) a[0].level = b[0].level;
  }
  for (size_t i = 1; i < n.places.size(); ++i) {
    auto& b = n.places[i].ranges;
    const auto& a = n.places[i - 1].ranges;
    if (b.empty() || a.empty() || b[0].level == BlockLevel::Unknown) continue;
    std::vector<NumberRange> outer;
    for (const auto& r : a)
      if (r.level != BlockLevel::Unknown && static_cast<int>(r.level) < static_cast<int>(b[0].level))
        outer.push_back(r);
    b.insert(b.begin(), outer.begin(), outer.end());
  }
  (void)anyNumbers;
  return n;
}

namespace {

// Whether what follows the block names `name` (folded): right after it,
// in brackets (干俣2401(万座温泉)), or, for a name of three characters or
// more, anywhere (古込1-1 成田国際空港第1旅客ターミナル for 成田国際空港内,
// whose 内 says "within", not part of the name).
bool NamedAfterBlock(std::string_view name, std::string_view rest) {
  static const std::string within = Sjis("内");
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '(')) rest.remove_prefix(1);
  if (rest.substr(0, name.size()) == name) return true;
  const bool endsWithin = name.size() >= 8 && name.compare(name.size() - within.size(), within.size(), within) == 0;
  if (endsWithin) name.remove_suffix(within.size());
  if (name.size() < 6) return false;
  for (size_t i = 0; i + name.size() <= rest.size(); i += CharLength(rest, i))
    if (At(rest, i, name)) return true;
  return false;
}

PlaceMatch MatchRanges(const std::vector<NumberRange>& ranges, const WrittenBlock& block, int& depth) {
  const BlockLevel first = ranges[0].level == BlockLevel::Unknown ? BlockLevel::Chome : ranges[0].level;
  const std::vector<BlockLevel> levels = LevelsOf(block.numbers, first);
  bool missing = false;
  for (const auto& r : ranges) {
    const BlockLevel want = r.level == BlockLevel::Unknown ? first : r.level;
    long value = -1;
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i] == want) {
        value = block.numbers[i].value;
        break;
      }
    if (value < 0) {
      missing = true;
      continue;
    }
    if (value < r.low || value > r.high) return PlaceMatch::None;
  }
  if (missing) return PlaceMatch::Partial;
  depth = static_cast<int>(ranges.size());
  return PlaceMatch::Full;
}

}  // namespace

PlaceMatch MatchPlaces(const TownNote& note, const WrittenBlock& block, std::string_view afterTown,
                       std::string_view street, int& depth, size_t* nameLength) {
  depth = 0;
  if (nameLength) *nameLength = 0;
  switch (note.kind) {
    case NoteKind::AnyChome:
      for (const auto& n : block.numbers)
        if (n.level == BlockLevel::Chome) return PlaceMatch::Full;
      return PlaceMatch::None;
    case NoteKind::AnyBanchi:
      if (block.numbers.empty()) return PlaceMatch::None;
      for (const auto& n : block.numbers)
        if (n.level == BlockLevel::Chome) return PlaceMatch::None;
      return PlaceMatch::Full;
    case NoteKind::Places:
      break;
    case NoteKind::Unread:
      return PlaceMatch::Partial;
    default:
      return PlaceMatch::None;
  }
  PlaceMatch best = PlaceMatch::None;
  // A place named beats one that numbers hold; of two names, the longer
  // (二俣川向 beside 二俣).
  size_t longest = 0;
  for (const auto& place : note.places) {
    if (place.ranges.empty() && place.name.size() > longest) {
      // The name right after the town, after its 丁目 (本郷通3丁目北1-1 for
      // 本郷通(北)), after the block (村上1113-1 村上団地1-47), or in a Kyoto
      // street.
      if (afterTown.substr(0, place.name.size()) == place.name || NamedAfterBlock(place.name, block.rest) ||
          (!street.empty() && street.find(place.name) != std::string_view::npos))
        longest = place.name.size();
    }
  }
  if (longest > 0) {
    depth = 1;
    if (nameLength) *nameLength = longest;
    return PlaceMatch::Full;
  }
  for (const auto& place : note.places) {
    if (place.ranges.empty()) continue;
    int d = 0;
    const PlaceMatch m = MatchRanges(place.ranges, block, d);
    if (m == PlaceMatch::Full) {
      depth = d;
      return m;
    }
    if (m == PlaceMatch::Partial) best = m;
  }
  return best;
}

}  // namespace brevanto::address
