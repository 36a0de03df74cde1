// Reading the text after a municipality's name.
#include "postal/address/TownReading.h"

#include <algorithm>

#include "postal/address/BracketedPlaces.h"
#include "postal/address/KanaTown.h"
#include "postal/address/KyotoStreets.h"
#include "postal/address/LooseTownNames.h"
#include "postal/address/RecordInTown.h"
#include "postal/address/WrittenBlock.h"

namespace brevanto::address {

const TownWords& Words() {
  static const TownWords w;
  return w;
}

bool StartsWithWordAt(std::string_view s, size_t pos, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (At(s, pos, w)) return true;
  return false;
}

// The name at the start of `s`: up to the first digit, dash or blank kept
// by the fold (bytes).
size_t NameLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && !IsDigit(s[i]) && s[i] != '-' && s[i] != ' ' && s[i] != '(') i += CharLength(s, i);
  return i;
}

namespace {

// The name-like part at the start of `s` as the person sees it: up to the
// number that begins the block (通4条下ル架空町 of 通4条下ル架空町620).
std::string_view LeftOverNameWhole(std::string_view s) {
  static const std::vector<std::string> blockWords{Sjis("番"), Sjis("号"), Sjis("丁目"), Sjis("地割"), Sjis("階")};
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (!IsDigit(s[i]) && s[i] != ' ') continue;
    size_t j = i;
    while (j < s.size() && IsDigit(s[j])) ++j;
    if (j == s.size() || s[j] == '-' || s[j] == ' ' || StartsWithWordAt(s, j, blockWords)) return s.substr(0, i);
    i = j - 1;
  }
  return s;
}

}  // namespace

std::string LeftOverName(std::string_view s) {
  const std::string_view name = LeftOverNameWhole(s);
  size_t end = 0;
  for (size_t chars = 0; end < name.size() && chars < 32; ++chars) end += CharLength(name, end);
  return end < name.size() ? std::string(name.substr(0, end)) + Sjis("…") : std::string(name);
}

bool EndsWithWord(std::string_view s, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (s.size() >= w.size() && s.substr(s.size() - w.size()) == w) {
      // On a character boundary.
      size_t i = 0;
      while (i < s.size() - w.size()) i += CharLength(s, i);
      if (i == s.size() - w.size()) return true;
    }
  return false;
}

bool StartsWithWord(std::string_view s, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (At(s, 0, w)) return true;
  return false;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string LongestTown(const Municipality& m, std::string_view after) {
  std::string best;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor() || e.Base().size() <= best.size()) continue;
    if (At(after, 0, e.Base())) best = e.Base();
  }
  return best;
}

bool PlainAfterTown(const After& rest) {
  const std::string_view s = rest.text;
  if (s.empty() || IsDigit(s[0]) || s[0] == '-' || s[0] == ' ' || s[0] == '(' || rest.PartStartsAt(0)) return true;
  const TownWords& w = Words();
  if (At(s, 0, w.dai) || StartsWithWord(s, w.noLot)) return true;
  for (const auto& letter : w.lotLetters)
    if (At(s, 0, letter) && (s.size() == letter.size() || IsDigit(s[letter.size()]) || s[letter.size()] == '-'))
      return true;
  return false;
}

void AppendRecord(AddressAnswer& a, int64_t record) {
  if (record >= 0 && std::find(a.records.begin(), a.records.end(), static_cast<uint32_t>(record)) == a.records.end())
    a.records.push_back(static_cast<uint32_t>(record));
}

int Quality(const TownAnswer& a) {
  return (a.answer.kind == AddressAnswer::Kind::Exact ? 4 : 0) + (a.direct ? 2 : 0) + (a.town ? 1 : 0);
}

namespace {

// The towns whose names share the longest start with `name` (at least two
// characters), for the candidates of a town the data does not know.
std::vector<const TownEntry*> LikelyTowns(const Municipality& m, std::string_view name) {
  size_t best = 0;
  std::vector<const TownEntry*> out;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor()) continue;
    size_t common = 0;
    while (common < e.Base().size() && common < name.size()) {
      const size_t n = CharLength(name, common);
      if (e.Base().compare(common, n, name, common, n) != 0) break;
      common += n;
    }
    if (common < 4 || common < best) continue;
    if (common > best) out.clear();
    best = common;
    out.push_back(&e);
  }
  if (out.size() > 5) out.resize(5);
  return out;
}

// The answer for the town `found` of `m`, `after` being the text that
// begins with it.
AddressAnswer AnswerForTown(const Municipality& m, const TownFound& found, const After& after) {
  const After rest = after.Skip(found.length);
  const WrittenBlock block = ReadBlock(rest.text);
  AddressAnswer answer;
  if (ChooseBuilding(m, found.base, rest.text, block, answer)) return answer;
  std::vector<const TownEntry*> group;
  for (const auto& e : m.Towns())
    if (!e.IsFloor() && e.Base() == found.base) group.push_back(&e);
  const std::string hinted = BracketHint(rest.text);
  bool byName = false;
  answer = ChooseInTown(group, block, hinted.empty() ? rest.text : std::string_view(hinted), found.street, byName);
  if (byName || PlainAfterTown(rest)) return answer;
  // A name follows the town. A 小字 or a facility the data does not list
  // (木幡大瀬戸, 鎌谷町中屋敷, before a lot number or alone) is part of the
  // address as people write it, and the town's record holds it; a name
  // that ends as a town's does is a town the data does not know, which may
  // lie anywhere in the municipality.
  const size_t name = NameLength(rest.text);
  const std::string_view leftOver = rest.text.substr(0, name);
  // A name that begins another town of the municipality is that town as
  // likely as a 小字 (三好町三好丘 where both 三好町 and 三好丘 are towns),
  std::string other = LongestTown(m, rest.text);
  // Or with its 町 or 村 left out (小坂井町伊奈 where 伊奈町 is a town too).
  if (other.empty())
    for (const auto& e : m.Towns())
      if (!e.IsFloor() && e.Base() != found.base && e.Base().size() > other.size() &&
          LooseLength(e.Base(), rest.text) >= 4)
        other = std::string(e.Base());
  // A name that goes on with 町 or 村 (天王 + 町天王大崎) is a longer name,
  // not a 小字.
  const bool longerName = StartsWithWord(leftOver, {Words().machi, Words().mura, Words().ku});
  if (!longerName && !EndsWithWord(leftOver, Words().townEnds) && other.empty()) return answer;
  answer.kind = AddressAnswer::Kind::Candidates;
  answer.reason = AddressAnswer::Reason::UnknownTown;
  answer.leftOver = LeftOverName(rest.text);
  if (!other.empty())
    for (const auto& e : m.Towns())
      if (!e.IsFloor() && e.Base() == other) AppendRecord(answer, e.Record());
  AppendRecord(answer, m.OtherTowns());
  return answer;
}

}  // namespace

TownAnswer ResolveInMunicipality(const Municipality& m, const After& after) {
  TownAnswer t;
  const std::string_view text = after.text;
  TownFound found;
  // Kyoto's street first: 烏丸通四条下ル水銀屋町 is not the town 烏丸.
  bool have = StreetTown(m, text, found);
  if (!have) {
    found.base = LongestTown(m, text);
    found.length = found.base.size();
    have = !found.base.empty();
    if (have && !PlainAfterTown(after.Skip(found.length))) ShorterTownNamingMore(m, text, found);
  }
  // The town written as it is, unless the loose rules take more of the
  // text: 飯塚町 and 飯塚 both in the data, 飯塚 written.
  if (!have || !PlainAfterTown(after.Skip(found.length))) {
    const std::vector<TownFound> loose = LooseTowns(m, text);
    std::vector<const TownFound*> fitting;
    for (const auto& l : loose)
      if (l.length > (have ? found.length : 0) && PlainAfterTown(after.Skip(l.length))) fitting.push_back(&l);
    if (fitting.size() == 1 || (fitting.size() > 1 && fitting[0]->length > fitting[1]->length)) {
      found = *fitting[0];
      have = true;
    } else if (fitting.size() > 1) {
      t.town = true;
      t.answer.kind = AddressAnswer::Kind::Candidates;
      t.answer.reason = AddressAnswer::Reason::SeveralPlaces;
      for (const TownFound* f : fitting) {
        if (f->length != fitting[0]->length) break;
        const AddressAnswer one = AnswerForTown(m, *f, after);
        for (uint32_t r : one.records) AppendRecord(t.answer, r);
      }
      return t;
    }
  }
  if (!have) have = KanaTown(m, after, found);
  if (!have) have = TownAfterStreet(m, text, found);
  if (have) {
    t.town = true;
    t.townLength = found.base.size();
    t.answer = AnswerForTown(m, found, after);
    t.direct = !found.loose && PlainAfterTown(after.Skip(found.length));
    if (found.kanaEnd > 0 && KanaGoesOn(after.source, found.kanaEnd) && t.answer.kind == AddressAnswer::Kind::Exact) {
      t.answer.kind = AddressAnswer::Kind::Candidates;
      t.answer.reason = AddressAnswer::Reason::UnknownTown;
      t.answer.leftOver = LeftOverName(text);
      AppendRecord(t.answer, m.OtherTowns());
    }
    return t;
  }
  // No town of the municipality.
  const size_t name = NameLength(text);
  const bool lot = !text.empty() && IsDigit(text[0]);
  if (name == 0) {
    const int64_t record = m.Whole() >= 0 && (lot || !m.WholeNeedsNumber()) ? m.Whole() : m.OtherTowns();
    if (record < 0) return t;
    AppendRecord(t.answer, record);
    // Nothing but numbers after a municipality that lists no towns, or one
    // record that holds it whole: exact. A municipality with towns needs
    // one named.
    const bool exact = record == m.Whole() || m.Towns().empty();
    t.answer.kind = exact ? AddressAnswer::Kind::Exact : AddressAnswer::Kind::Candidates;
    if (!exact) t.answer.reason = AddressAnswer::Reason::NoTown;
    return t;
  }
  // A village that is one code as a whole (…一円), or a municipality that
  // lists no towns: whatever place of it is named, the code is that one.
  const int64_t only = m.Whole() >= 0 && !m.WholeNeedsNumber() ? m.Whole() : m.Towns().empty() ? m.OtherTowns() : -1;
  if (only >= 0) {
    t.answer.kind = AddressAnswer::Kind::Exact;
    AppendRecord(t.answer, only);
    return t;
  }
  // A name that is no town of it: the likeliest towns, then the
  // municipality's own record.
  t.answer.kind = AddressAnswer::Kind::Candidates;
  t.answer.reason = AddressAnswer::Reason::UnknownTown;
  t.answer.leftOver = LeftOverName(text);
  const std::vector<const TownEntry*> likely = LikelyTowns(m, text.substr(0, name));
  for (const TownEntry* e : likely) AppendRecord(t.answer, e->Record());
  // The name up to a 字 or a blank, or up to its 町 or 村, begins every
  // likely town's: it names the place those towns divide (峰延 of 峰延町東 and
  // 峰延町公園, 脇本 of 脇本字曲田, 宇奈月町 of 宇奈月町大滝), which the municipality's
  // record for its unlisted towns does not hold.
  const auto beginsEveryLikely = [&](size_t end) {
    const std::string_view placeName = text.substr(0, std::min(end, name));
    return !likely.empty() && placeName.size() >= 4 &&
           std::all_of(likely.begin(), likely.end(), [&](const TownEntry* e) { return At(e->Base(), 0, placeName); });
  };
  size_t place = 2, townWord = name;
  while (place < name && !after.PartStartsAt(place)) place += CharLength(text, place);
  for (size_t i = 2; i < name; i += CharLength(text, i))
    if (At(text, i, Words().machi) || At(text, i, Words().mura)) {
      townWord = i + Words().machi.size();
      break;
    }
  t.answer.townNamed = beginsEveryLikely(place) || (townWord < name && beginsEveryLikely(townWord));
  AppendRecord(t.answer, m.Whole() >= 0 && !m.WholeNeedsNumber() ? m.Whole() : m.OtherTowns());
  if (t.answer.records.empty()) t.answer.kind = AddressAnswer::Kind::None;
  return t;
}

}  // namespace brevanto::address
