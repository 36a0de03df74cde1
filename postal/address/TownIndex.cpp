// Building the index of towns from the area records.
#include "postal/address/TownIndex.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "postal/DataFingerprint.h"
#include "postal/address/AddressText.h"
#include "postal/address/TownIndexLayout.h"
#include "text/StringList.h"

namespace brevanto::address {

const std::vector<std::string>& TownIndex::Prefectures() {
  static const std::vector<std::string> names = [] {
    const char* utf8[] = {"北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
                          "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
                          "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
                          "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
                          "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
                          "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};
    std::vector<std::string> v;
    for (const char* p : utf8) v.push_back(Sjis(p));
    return v;
  }();
  return names;
}

namespace {

struct Words {
  std::vector<std::string> municipalityEnds{Sjis("市"), Sjis("区"), Sjis("町"), Sjis("村")};
  std::string ichien = Sjis("一円"), nextLot = Sjis("の次に番地がくる場合"), gun = Sjis("郡");
};

const Words& W() {
  static const Words w;
  return w;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Ends on a character boundary: `end` is a whole character of `s`.
bool EndsWithChar(std::string_view s, std::string_view end) {
  if (!EndsWith(s, end)) return false;
  size_t i = 0;
  while (i < s.size() - end.size()) i += CharLength(s, i);
  return i == s.size() - end.size();
}

// The prefecture that `address` begins with, or -1. `likely` is tried
// first: records in code order come a prefecture at a time.
int PrefectureOf(std::string_view address, int likely) {
  const auto& prefs = TownIndex::Prefectures();
  if (likely >= 0 && At(address, 0, prefs[static_cast<size_t>(likely)])) return likely;
  for (size_t p = 0; p < prefs.size(); ++p)
    if (At(address, 0, prefs[p])) return static_cast<int>(p);
  return -1;
}

// "…郡姫島村姫島村一円": the municipality is the text before 一円 less the
// name it repeats at its end.
std::string_view WholeVillage(std::string_view rest) {
  const Words& w = W();
  if (!EndsWithChar(rest, w.ichien)) return {};
  const std::string_view body = rest.substr(0, rest.size() - w.ichien.size());
  for (size_t half = body.size() / 2; half >= 2; --half) {
    const std::string_view tail = body.substr(body.size() - half);
    const std::string_view before = body.substr(0, body.size() - half);
    if (EndsWith(before, tail) && EndsWithChar(before, tail)) return before;
  }
  return {};
}

// Splits a town into its name and the note in its last brackets.
void SplitNote(std::string_view town, std::string_view& base, std::string_view& note) {
  base = town;
  note = {};
  if (town.empty() || town.back() != ')') return;
  const size_t open = town.rfind('(');
  if (open == std::string_view::npos) return;
  base = town.substr(0, open);
  note = town.substr(open + 1, town.size() - open - 2);
}

std::string FoldTown(std::string_view base) {
  std::string plain;
  for (char c : base)
    if (c != '(' && c != ')') plain += c;
  return FoldAddress(plain);
}

// KEN_ALL.CSV cuts a long note over several lines, and the import makes a
// record of each: a town whose bracket does not close is put whole again
// from the other records of its code in its municipality (a piece in the
// middle has no bracket, the last piece closes it). The sort has put the
// pieces in the order of their text, which the lists in a note do not
// depend on. The whole record takes the first piece's number.
std::vector<std::pair<uint32_t, std::string_view>> WholeRecords(
    const std::vector<std::pair<uint32_t, std::string_view>>& pieces, const std::vector<std::string_view>& codes,
    std::deque<std::string>& wholeTowns) {
  std::unordered_map<std::string_view, size_t> open;  // code -> the unclosed town in `pieces`
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view town = pieces[i].second;
    if (town.find('(') != std::string_view::npos && town.find(')') == std::string_view::npos)
      open[codes[pieces[i].first]] = i;
  }
  if (open.empty()) return pieces;
  std::vector<std::pair<uint32_t, std::string_view>> out = pieces;
  std::vector<bool> joined(out.size(), false);
  for (const auto& [code, at] : open) {
    std::string middle, last;
    for (size_t i = 0; i < out.size(); ++i) {
      if (i == at || codes[out[i].first] != code || out[i].second.find('(') != std::string_view::npos) continue;
      (out[i].second.find(')') != std::string_view::npos ? last : middle) += out[i].second;
      joined[i] = true;
    }
    wholeTowns.push_back(std::string(out[at].second) + middle + last);
    out[at].second = wholeTowns.back();
  }
  std::vector<std::pair<uint32_t, std::string_view>> kept;
  for (size_t i = 0; i < out.size(); ++i)
    if (!joined[i]) kept.push_back(out[i]);
  return kept;
}

}  // namespace

TownIndex::TownIndex(std::string_view areaText) : area_(areaText) {
  const std::vector<std::string_view> lines = cp932::LineViews(areaText);
  const size_t records = lines.size() / 2;
  std::vector<std::string_view> codes, addresses;
  codes.reserve(records);
  addresses.reserve(records);
  IndexDraft draft;
  draft.codeAt.reserve(records);
  for (size_t k = 0; k < records; ++k) {
    codes.push_back(lines[2 * k]);
    addresses.push_back(lines[2 * k + 1]);
    draft.codeAt.push_back(static_cast<uint32_t>(lines[2 * k].data() - areaText.data()));
  }
  const Words& w = W();
  const auto& prefs = Prefectures();
  std::vector<MunicipalityDraft>& municipalities = draft.municipalities;

  // Municipalities: addresses that are a prefecture and a name ending in
  // 市, 区, 町 or 村 with no shorter such name before them (a town named
  // …町 lies inside its municipality, whose name comes first).
  std::vector<std::vector<std::string_view>> named(prefs.size());
  std::vector<int> prefOf(records);
  for (size_t k = 0; k < records; ++k) {
    const std::string_view a = addresses[k];
    prefOf[k] = PrefectureOf(a, k > 0 ? prefOf[k - 1] : -1);
    if (prefOf[k] < 0) continue;
    const std::string_view rest = a.substr(prefs[prefOf[k]].size());
    if (rest.find('(') != std::string_view::npos) continue;
    for (const auto& end : w.municipalityEnds)
      if (EndsWithChar(rest, end)) named[prefOf[k]].push_back(rest);
    if (std::string_view village = WholeVillage(rest); !village.empty()) named[prefOf[k]].push_back(village);
  }
  // Names are looked up by each prefix of an address, ending on a
  // character, longest first: a handful of lookups per record.
  std::vector<std::unordered_map<std::string_view, size_t>> byName(prefs.size());
  std::vector<size_t> ends;
  size_t longest = 0;  // no name is longer: no longer prefix is looked up
  auto longestName = [&](int p, std::string_view rest, bool shorterOnly) -> int64_t {
    ends.clear();
    size_t i = 0;
    for (; i < rest.size() && i <= longest; i += CharLength(rest, i)) ends.push_back(i);
    if (!shorterOnly && i >= rest.size() && rest.size() <= longest) ends.push_back(rest.size());
    for (size_t j = ends.size(); j-- > 1;) {
      auto it = byName[p].find(rest.substr(0, ends[j]));
      if (it != byName[p].end()) return static_cast<int64_t>(it->second);
    }
    return -1;
  };
  for (size_t p = 0; p < prefs.size(); ++p) {
    auto& names = named[p];
    std::sort(names.begin(), names.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (std::string_view n : names) {
      if (longestName(static_cast<int>(p), n, true) >= 0) continue;
      byName[p][n] = municipalities.size();
      longest = std::max(longest, n.size());
      MunicipalityDraft m;
      m.prefecture = static_cast<int>(p);
      m.name = std::string(n);
      m.folded = FoldAddress(n);
      municipalities.push_back(std::move(m));
    }
  }

  // Each record to its municipality (the longest name it begins with).
  std::vector<std::vector<std::pair<uint32_t, std::string_view>>> pieces(municipalities.size());
  for (size_t k = 0; k < records; ++k) {
    if (prefOf[k] < 0) continue;
    const std::string_view rest = addresses[k].substr(prefs[prefOf[k]].size());
    const int64_t found = longestName(prefOf[k], rest, false);
    if (found < 0) continue;
    MunicipalityDraft* m = &municipalities[static_cast<size_t>(found)];
    const std::string_view town = rest.substr(m->name.size());
    if (town.empty()) {
      m->otherTowns = static_cast<int64_t>(k);
      continue;
    }
    if (WholeVillage(rest) == m->name) {
      m->whole = static_cast<int64_t>(k);
      continue;
    }
    if (EndsWith(town, w.nextLot)) {
      m->whole = static_cast<int64_t>(k);
      m->wholeNeedsNumber = true;
      continue;
    }
    pieces[static_cast<size_t>(m - municipalities.data())].push_back({static_cast<uint32_t>(k), town});
  }
  std::deque<std::string> wholeTowns;
  for (size_t i = 0; i < municipalities.size(); ++i) {
    MunicipalityDraft& m = municipalities[i];
    m.towns.reserve(pieces[i].size());
    for (const auto& [record, town] : WholeRecords(pieces[i], codes, wholeTowns)) {
      if (town.size() != addresses[record].size() - prefs[m.prefecture].size() - m.name.size())
        draft.joined.emplace_back(record, prefs[m.prefecture] + m.name + std::string(town));
      std::string_view base, note;
      SplitNote(town, base, note);
      TownDraft e;
      e.record = record;
      e.base = FoldTown(base);
      e.note = std::string(note);
      if (e.base.size() > kLongestTownText || e.note.size() > kLongestTownText) continue;
      e.read = ReadNote(note);
      m.towns.push_back(std::move(e));
    }
  }
  std::sort(draft.joined.begin(), draft.joined.end());
  // A building's records: its name follows the name of the town it stands in.
  auto isFloor = [](const TownDraft& t) {
    return t.read.kind == NoteKind::Floor || t.read.kind == NoteKind::FloorUnknown;
  };
  for (auto& m : municipalities) {
    std::unordered_set<std::string_view> towns;
    for (const auto& t : m.towns)
      if (!isFloor(t)) towns.insert(t.base);
    for (auto& e : m.towns) {
      if (!isFloor(e)) continue;
      size_t best = 0;
      std::vector<size_t> ends;
      for (size_t i = 0; i < e.base.size(); i += CharLength(e.base, i)) ends.push_back(i);
      for (size_t j = ends.size(); j-- > 1;)
        if (towns.count(std::string_view(e.base).substr(0, ends[j]))) {
          best = ends[j];
          break;
        }
      e.townLength = best;
    }
  }

  // The county may be left out where the rest of the name is unique in the
  // prefecture.
  std::map<std::pair<int, std::string>, int> shortNames;
  for (auto& m : municipalities) {
    const size_t g = m.folded.find(w.gun);
    if (g == std::string::npos || g == 0) continue;
    std::string s = m.folded.substr(g + w.gun.size());
    if (s.empty()) continue;
    m.withoutGun = s;
    ++shortNames[{m.prefecture, s}];
  }
  for (auto& m : municipalities) {
    if (m.withoutGun.empty()) continue;
    bool clash = shortNames[{m.prefecture, m.withoutGun}] > 1;
    for (const auto& o : municipalities) clash = clash || (o.prefecture == m.prefecture && o.folded == m.withoutGun);
    if (clash) m.withoutGun.clear();
  }
  bytes_ = TownIndexLayout::Pack(draft, FingerprintOf(areaText));
}

std::optional<TownIndex> TownIndex::Adopt(std::string_view areaText, const DataFingerprint& areaFingerprint,
                                          FileBytes bytes) {
  if (!TownIndexLayout::Check(bytes.View(), areaText, areaFingerprint)) return std::nullopt;
  TownIndex index;
  index.area_ = areaText;
  index.bytes_ = std::move(bytes);
  return index;
}

IndexRange<Municipality> TownIndex::Municipalities() const {
  const auto& h = TownIndexLayout::HeaderOf(bytes_.Data());
  return {TownIndexLayout::SectionOf<Municipality>(bytes_.Data(), h.municipalities),
          static_cast<size_t>(h.municipalities.count)};
}

size_t TownIndex::RecordCount() const { return TownIndexLayout::HeaderOf(bytes_.Data()).recordCount; }

namespace {

size_t LineEndFrom(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != '\r' && text[at] != '\n') ++at;
  return at;
}

}  // namespace

std::string_view TownIndex::Code(uint32_t record) const {
  const auto& h = TownIndexLayout::HeaderOf(bytes_.Data());
  const size_t at = TownIndexLayout::SectionOf<uint32_t>(bytes_.Data(), h.codes)[record];
  return area_.substr(at, LineEndFrom(area_, at) - at);
}

std::string_view TownIndex::Address(uint32_t record) const {
  const char* block = bytes_.Data();
  const auto& h = TownIndexLayout::HeaderOf(block);
  const auto* joined = TownIndexLayout::SectionOf<TownIndexLayout::JoinedAddress>(block, h.joined);
  const auto* joinedEnd = joined + h.joined.count;
  const auto* j = std::lower_bound(joined, joinedEnd, record,
                                   [](const TownIndexLayout::JoinedAddress& a, uint32_t r) { return a.record < r; });
  if (j != joinedEnd && j->record == record) return std::string_view(block + j->at, j->length);
  // The address is the line after the code's: past one CR LF, CR or LF.
  size_t at = LineEndFrom(area_, TownIndexLayout::SectionOf<uint32_t>(block, h.codes)[record]);
  if (at < area_.size()) at += (area_[at] == '\r' && at + 1 < area_.size() && area_[at + 1] == '\n') ? 2 : 1;
  return area_.substr(at, LineEndFrom(area_, at) - at);
}

TownNote TownEntry::Note() const { return ReadNote(NoteText()); }

long TownEntry::Floor() const {
  const int packed = static_cast<int16_t>(kindAndFloor_);
  const int floor = (packed - (packed & 0xF)) / 16;
  return floor == kFloorElsewhere ? Note().floor : floor;
}

}  // namespace brevanto::address
