// Resolving a written address.
#include "postal/address/AddressResolver.h"

#include <algorithm>

#include "postal/Normalize.h"
#include "postal/address/AddressText.h"
#include "postal/address/DigitalAddress.h"
#include "postal/address/WrittenBlock.h"

namespace brevanto::address {

namespace {

struct Words {
  std::string mark = Sjis("〒");
  // Kyoto's streets: the town's name follows the last direction.
  std::vector<std::string> directions{Sjis("上る"), Sjis("下る"), Sjis("入る"),
                                      Sjis("上ル"), Sjis("下ル"), Sjis("入ル")};
};

const Words& W() {
  static const Words w;
  return w;
}

// A leading postal code ("〒100-0005", "1000005") is dropped.
std::string_view WithoutCode(std::string_view f) {
  const Words& w = W();
  size_t p = 0;
  bool mark = false;
  if (At(f, p, w.mark)) {
    p += w.mark.size();
    mark = true;
  }
  size_t q = p;
  size_t digits = 0;
  while (q < f.size() && IsDigit(f[q]) && digits < 3) ++q, ++digits;
  if (digits == 3) {
    if (q < f.size() && f[q] == '-') ++q;
    size_t four = 0;
    while (q < f.size() && IsDigit(f[q]) && four < 4) ++q, ++four;
    if (four == 4 && (q == f.size() || !IsDigit(f[q]))) {
      if (q < f.size() && f[q] == ' ') ++q;
      return f.substr(q);
    }
  }
  return mark ? f.substr(p) : f;
}

// What one municipality makes of the text after its name.
struct TownAnswer {
  bool town = false;  // a town of it was named
  AddressAnswer answer;
};

// The building's records when the address names the building.
bool ChooseBuilding(const Municipality& m, const std::string& base, std::string_view after, const WrittenBlock& block,
                    AddressAnswer& out) {
  const TownEntry* chosenName = nullptr;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Building().empty() || e.Base().compare(0, e.TownLength(), base) != 0 ||
        e.TownLength() != base.size())
      continue;
    if (after.find(e.Building()) == std::string_view::npos) continue;
    if (!chosenName || e.Building().size() > chosenName->Building().size()) chosenName = &e;
  }
  if (!chosenName) return false;
  const TownEntry* floor = nullptr;
  const TownEntry* unknown = nullptr;
  std::vector<uint32_t> all;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Base() != chosenName->Base()) continue;
    all.push_back(e.Record());
    if (e.Kind() == NoteKind::FloorUnknown) unknown = &e;
    else if (block.hasFloor && !block.basement && e.Floor() == block.floor) floor = &e;
  }
  out.kind = AddressAnswer::Kind::Exact;
  if (floor) out.records = {floor->Record()};
  else if (unknown) out.records = {unknown->Record()};
  else {
    out.kind = AddressAnswer::Kind::Candidates;
    out.records = all;
  }
  return true;
}

// Among the records of one town, the one that holds the block written.
AddressAnswer ChooseInTown(const std::vector<const TownEntry*>& group, const WrittenBlock& block,
                           std::string_view after, std::string_view street) {
  AddressAnswer out;
  if (group.size() == 1) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {group[0]->Record()};
    return out;
  }
  const TownEntry* best = nullptr;
  int bestDepth = 0;
  std::vector<const TownEntry*> partial, whole, rest;
  for (const TownEntry* e : group) {
    switch (e->Kind()) {
      case NoteKind::None:
        whole.push_back(e);
        continue;
      case NoteKind::Rest:
        rest.push_back(e);
        continue;
      default:
        break;
    }
    int depth = 0;
    const PlaceMatch m = MatchPlaces(e->Note(), block, after, street, depth);
    if (m == PlaceMatch::Full && (!best || depth > bestDepth)) {
      best = e;
      bestDepth = depth;
    } else if (m == PlaceMatch::Partial) {
      partial.push_back(e);
    }
  }
  if (best) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {best->Record()};
    return out;
  }
  if (partial.empty()) {
    // No listed place holds it: the town's record for the rest.
    const TownEntry* fallback = !rest.empty() ? rest[0] : whole.size() == 1 ? whole[0] : nullptr;
    if (fallback) {
      out.kind = AddressAnswer::Kind::Exact;
      out.records = {fallback->Record()};
      return out;
    }
  }
  out.kind = AddressAnswer::Kind::Candidates;
  for (const auto* list : {&whole, &rest, &partial})
    for (const TownEntry* e : *list) out.records.push_back(e->Record());
  for (const TownEntry* e : group)
    if (std::find(out.records.begin(), out.records.end(), e->Record()) == out.records.end())
      out.records.push_back(e->Record());
  return out;
}

// The longest town name of `m` that `after` begins with ("" when none).
std::string LongestTown(const Municipality& m, std::string_view after) {
  std::string best;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor() || e.Base().size() <= best.size()) continue;
    if (At(after, 0, e.Base())) best = e.Base();
  }
  return best;
}

TownAnswer ResolveInMunicipality(const Municipality& m, std::string_view after) {
  TownAnswer t;
  std::string_view street;
  std::string base = LongestTown(m, after);
  if (base.empty()) {
    // Kyoto: 烏丸通二条下る秋野々町.
    size_t cut = std::string_view::npos;
    for (const auto& d : W().directions) {
      const size_t at = after.rfind(d);
      if (at != std::string_view::npos && (cut == std::string_view::npos || at + d.size() > cut)) cut = at + d.size();
    }
    if (cut != std::string_view::npos) {
      street = after.substr(0, cut);
      after = after.substr(cut);
      base = LongestTown(m, after);
    }
  }
  if (base.empty()) {
    const bool lot = !after.empty() && IsDigit(after[0]);
    const int64_t record = m.Whole() >= 0 && (lot || !m.WholeNeedsNumber()) ? m.Whole() : m.OtherTowns();
    if (record >= 0) {
      t.answer.kind = AddressAnswer::Kind::Exact;
      t.answer.records = {static_cast<uint32_t>(record)};
    }
    return t;
  }
  t.town = true;
  const std::string_view rest = after.substr(base.size());
  const WrittenBlock block = ReadBlock(rest);
  if (ChooseBuilding(m, base, rest, block, t.answer)) return t;
  std::vector<const TownEntry*> group;
  for (const auto& e : m.Towns())
    if (!e.IsFloor() && e.Base() == base) group.push_back(&e);
  t.answer = ChooseInTown(group, block, rest, street);
  return t;
}

}  // namespace

namespace {

unsigned StartOf(std::string_view s) {
  if (s.size() < 2) return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  return static_cast<unsigned>(static_cast<unsigned char>(s[0])) << 8 | static_cast<unsigned char>(s[1]);
}

}  // namespace

AddressResolver::AddressResolver(std::string_view areaText) : AddressResolver(TownIndex(areaText)) {}

AddressResolver::AddressResolver(TownIndex index) : index_(std::move(index)) {
  for (const auto& m : index_.Municipalities()) {
    byStart_[StartOf(m.Folded())].push_back(&m);
    if (!m.WithoutGun().empty() && StartOf(m.WithoutGun()) != StartOf(m.Folded()))
      byStart_[StartOf(m.WithoutGun())].push_back(&m);
  }
}

AddressAnswer AddressResolver::Resolve(std::string_view written) const {
  AddressAnswer none;
  const std::string normal = Normalize(written, NormalizeKind::Area);
  if (IsDigitalAddress(normal)) {
    none.kind = AddressAnswer::Kind::DigitalAddress;
    return none;
  }
  const std::string folded = FoldAddress(normal);
  std::string_view text = WithoutCode(folded);
  static const std::vector<std::string> prefs = [] {
    std::vector<std::string> v;
    for (const auto& p : TownIndex::Prefectures()) v.push_back(FoldAddress(p));
    return v;
  }();
  int pref = -1;
  for (size_t p = 0; p < prefs.size(); ++p)
    if (At(text, 0, prefs[p])) {
      pref = static_cast<int>(p);
      text = text.substr(prefs[p].size());
      break;
    }
  // The municipality named: per prefecture the longest name that fits.
  std::vector<std::pair<const Municipality*, size_t>> found(prefs.size(), {nullptr, 0});
  const auto bucket = byStart_.find(StartOf(text));
  if (bucket == byStart_.end()) return none;
  for (const Municipality* candidate : bucket->second) {
    const Municipality& m = *candidate;
    if (pref >= 0 && m.Prefecture() != pref) continue;
    size_t length = 0;
    if (At(text, 0, m.Folded())) length = m.Folded().size();
    else if (!m.WithoutGun().empty() && At(text, 0, m.WithoutGun())) length = m.WithoutGun().size();
    if (length > found[m.Prefecture()].second) found[m.Prefecture()] = {&m, length};
  }
  std::vector<TownAnswer> answers;
  for (const auto& [m, length] : found)
    if (m) answers.push_back(ResolveInMunicipality(*m, text.substr(length)));
  const bool anyTown = std::any_of(answers.begin(), answers.end(), [](const TownAnswer& t) { return t.town; });
  std::vector<const TownAnswer*> kept;
  for (const auto& t : answers)
    if (t.town == anyTown && t.answer.kind != AddressAnswer::Kind::None) kept.push_back(&t);
  if (kept.empty()) return none;
  if (kept.size() == 1) return kept[0]->answer;
  AddressAnswer out;
  out.kind = AddressAnswer::Kind::Candidates;
  for (const TownAnswer* t : kept)
    out.records.insert(out.records.end(), t->answer.records.begin(), t->answer.records.end());
  return out;
}

std::string AddressResolver::ResultLine(uint32_t record) const {
  std::string line(index_.Code(record));
  line += ' ';
  line += index_.Address(record);
  return line;
}

}  // namespace brevanto::address
