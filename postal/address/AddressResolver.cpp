// Resolving a written address: the prefecture, the municipality (of
// today, in kana, or ended by a merger), then the town and its records
// (TownReading.h).
#include "postal/address/AddressResolver.h"

#include <algorithm>

#include "postal/Normalize.h"
#include "postal/address/AddressText.h"
#include "postal/address/DigitalAddress.h"
#include "postal/address/FormerMunicipalityReading.h"
#include "postal/address/KanaMunicipality.h"
#include "postal/address/KanjiLotNumber.h"
#include "postal/address/MergedMunicipalities.h"
#include "postal/address/NamesWrittenTwice.h"
#include "postal/address/TownReading.h"
#include "postal/address/WardLeftOut.h"

namespace brevanto::address {

namespace {

struct ResolverWords {
  std::string mark = Sjis("〒");
  std::string gun = Sjis("郡");
  std::vector<std::string> prefectureEnds{Sjis("都"), Sjis("府"), Sjis("県")};
};

const ResolverWords& W() {
  static const ResolverWords w;
  return w;
}

// A ward's name (…区) at `at`, before any number: 中区 of 浜松市中区中沢町.
bool WardNamedAt(std::string_view text, size_t at) {
  static const std::string ku = Sjis("区");
  const std::string_view rest = text.substr(std::min(at, text.size()));
  const size_t name = NameLength(rest);
  for (size_t i = 2, chars = 1; i < name && chars < 5; i += CharLength(rest, i), ++chars)
    if (At(rest, i, ku)) return true;
  return false;
}

bool EndsWithTownOrVillage(std::string_view name) {
  return EndsWith(name, Words().machi) || EndsWith(name, Words().mura);
}

// A leading postal code ("〒100-0005", "1000005") is dropped.
std::string_view WithoutCode(std::string_view f) {
  const ResolverWords& w = W();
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

unsigned StartOf(std::string_view s) {
  if (s.size() < 2) return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  return static_cast<unsigned>(static_cast<unsigned char>(s[0])) << 8 | static_cast<unsigned char>(s[1]);
}

// The prefectures' folded names, and the same without 都, 府 or 県.
struct PrefectureNames {
  std::vector<std::string> full, bare;
};

const PrefectureNames& Prefs() {
  static const PrefectureNames names = [] {
    PrefectureNames n;
    for (const auto& p : TownIndex::Prefectures()) {
      n.full.push_back(FoldAddress(p));
      std::string bare = n.full.back();
      if (EndsWithWord(bare, W().prefectureEnds)) bare.resize(bare.size() - 2);
      n.bare.push_back(bare);
    }
    return n;
  }();
  return names;
}

}  // namespace

AddressResolver::AddressResolver(std::string_view areaText) : AddressResolver(TownIndex(areaText)) {}

AddressResolver::AddressResolver(TownIndex index)
    : index_(std::move(index)), cities_(std::make_unique<CitiesOfWards>(index_)) {
  const std::string gun = W().gun;
  for (const auto& m : index_.Municipalities()) {
    byStart_[StartOf(m.Folded())].push_back({&m, std::string(m.Folded())});
    // Without the county, also where that name is not unique: every
    // municipality it may be is a candidate. A county holds towns and
    // villages: the 郡 of a city's name (小郡市, 郡山市) is none.
    const size_t g = m.Folded().find(gun);
    if (g == std::string::npos || g == 0 || g % 2 != 0 || !EndsWithTownOrVillage(m.Folded())) continue;
    const std::string bare(m.Folded().substr(g + gun.size()));
    if (!bare.empty()) byStart_[StartOf(bare)].push_back({&m, bare});
  }
}

AddressResolver::~AddressResolver() = default;

const std::vector<std::string>& AddressResolver::TownReadings() const {
  std::call_once(townReadingsRead_, [this] {
    if (loadTownReadings_) townReadings_ = loadTownReadings_();
  });
  return townReadings_;
}

void AddressResolver::AddKanaReadings(std::string_view text, size_t from, int prefecture, const FoldMarks& marks,
                                      std::string_view source, std::vector<MunicipalityReading>& out) const {
  if (!loadMunicipalityReadings_ || !StartsWithKana(source, marks, from)) return;
  std::call_once(municipalityReadingsRead_, [this] { municipalityReadings_ = loadMunicipalityReadings_(); });
  for (const auto& [m, townAt] :
       KanaMunicipalities(index_, municipalityReadings_, text, from, prefecture, marks, source))
    out.push_back({m, townAt, nullptr, {}});
}

const MergedMunicipalities& AddressResolver::Mergers() const {
  std::call_once(mergersRead_, [this] { mergers_ = std::make_unique<MergedMunicipalities>(index_); });
  return *mergers_;
}

void AddressResolver::AddCityReadings(std::string_view text, size_t from, int prefecture,
                                      std::vector<MunicipalityReading>& out) const {
  for (const CityOfWards* city : cities_->NamedAt(text, from, prefecture)) {
    MunicipalityReading r{nullptr, from + city->folded.size(), nullptr, {}};
    r.city = city;
    out.push_back(r);
    // A former municipality of the city named before its town, as lists of
    // before the merger wrote it (相模原市相模湖町与瀬 for 緑区与瀬), where no town
    // of the city begins so (由比町屋原 is a town of 清水区).
    const std::string_view rest = text.substr(r.townAt);
    if (std::none_of(city->wards.begin(), city->wards.end(),
                     [&](const Municipality* w) { return !LongestTown(*w, rest).empty(); }))
      AddFormerTownReadings(Mergers(), *city, text, r.townAt, out);
  }
}

void AddressResolver::AddTokyoReading(int prefecture, size_t from, std::vector<MunicipalityReading>& out) const {
  const CityOfWards* tokyo = cities_->Tokyo();
  if (!tokyo || prefecture != tokyo->prefecture) return;
  MunicipalityReading r{nullptr, from, nullptr, {}};
  r.city = tokyo;
  out.push_back(std::move(r));
}

void AddressResolver::AddReadings(std::string_view text, size_t from, int prefecture,
                                  std::vector<MunicipalityReading>& out) const {
  const std::string_view rest = text.substr(from);
  const auto bucket = byStart_.find(StartOf(rest));
  if (bucket == byStart_.end()) return;
  // Per prefecture the longest name that fits; names of one length that
  // fit in one prefecture (a county-less name two counties share) are all
  // kept.
  std::vector<std::pair<const Municipality*, size_t>> best;
  for (const WrittenName& n : bucket->second) {
    if (prefecture >= 0 && n.municipality->Prefecture() != prefecture) continue;
    if (!At(rest, 0, n.folded)) continue;
    const auto samePrefecture = [&](const auto& b) { return b.first->Prefecture() == n.municipality->Prefecture(); };
    const auto longer = [&](const auto& b) { return samePrefecture(b) && b.second > n.folded.size(); };
    if (std::any_of(best.begin(), best.end(), longer)) continue;
    best.erase(std::remove_if(best.begin(), best.end(),
                              [&](const auto& b) { return samePrefecture(b) && b.second < n.folded.size(); }),
               best.end());
    if (std::none_of(best.begin(), best.end(), [&](const auto& b) { return b.first == n.municipality; }))
      best.push_back({n.municipality, n.folded.size()});
  }
  for (const auto& [m, length] : best) out.push_back({m, from + length, nullptr, {}});
}

AddressAnswer AddressResolver::Resolve(std::string_view written) const {
  const std::string normal = Normalize(written, NormalizeKind::Area);
  if (IsDigitalAddress(normal)) {
    AddressAnswer digital;
    digital.kind = AddressAnswer::Kind::DigitalAddress;
    return digital;
  }
  AddressAnswer answer = ResolveNormal(normal);
  if (answer.kind == AddressAnswer::Kind::Exact) return answer;
  // A lot in kanji numerals (くじ野川一二三四), when the text as written has
  // no exact answer: a town named with numerals (十三) stays one.
  const std::string lot = LotInDigits(normal);
  if (!lot.empty()) {
    AddressAnswer withLot = ResolveNormal(lot);
    if (withLot.kind == AddressAnswer::Kind::Exact) return withLot;
  }
  return answer;
}

AddressAnswer AddressResolver::ResolveNormal(const std::string& normal) const {
  AddressAnswer none;
  FoldMarks marks;
  const std::string folded = FoldAddress(normal, &marks);
  const std::string_view text = folded;
  const size_t start = static_cast<size_t>(WithoutCode(text).data() - text.data());
  const PrefectureNames& prefs = Prefs();

  // The prefecture, written whole or without 都/府/県 (宮城仙台市); without
  // it the text may also begin with a municipality (千葉市).
  std::vector<std::pair<int, size_t>> starts;  // prefecture (-1: none), where the municipality begins
  for (size_t p = 0; p < prefs.full.size(); ++p)
    if (At(text, start, prefs.full[p])) starts.push_back({static_cast<int>(p), start + prefs.full[p].size()});
  if (starts.empty()) {
    for (size_t p = 0; p < prefs.bare.size(); ++p)
      if (prefs.bare[p] != prefs.full[p] && At(text, start, prefs.bare[p]))
        starts.push_back({static_cast<int>(p), start + prefs.bare[p].size()});
    starts.push_back({-1, start});
  }
  // Names written twice are read once (吹田市吹田市, 大阪府大阪府).
  for (auto& [pref, at] : starts) at = PastNamesWrittenTwice(text, at, pref >= 0 ? prefs.full[pref] : std::string());
  std::vector<MunicipalityReading> readings;
  for (const auto& [pref, at] : starts) AddReadings(text, at, pref, readings);
  for (MunicipalityReading& r : readings)
    r.townAt = PastMunicipalityWrittenTwice(*r.municipality, text, r.townAt, prefs.full[r.municipality->Prefecture()]);
  // A municipality in kana (さっぽろし中央区).
  if (readings.empty())
    for (const auto& [pref, at] : starts) AddKanaReadings(text, at, pref, marks, normal, readings);
  if (readings.empty()) {
    // A city with wards and no ward (札幌市北8条西5丁目) before the table of
    // mergers, which costs a read; a ward written after the city that is no
    // ward of today (浜松市中区) is the table's first.
    std::vector<MunicipalityReading> city;
    for (const auto& [pref, at] : starts) AddCityReadings(text, at, pref, city);
    if (!city.empty() && !WardNamedAt(text, city[0].townAt)) {
      readings = std::move(city);
    } else {
      for (const auto& [pref, at] : starts) AddFormerReadings(Mergers(), *cities_, text, at, pref, readings);
      if (readings.empty()) readings = std::move(city);
    }
  }
  // 東京都 and a town of a special ward, after a former municipality of
  // Tokyo (東京都西多摩郡五日市町).
  if (readings.empty())
    for (const auto& [pref, at] : starts) AddTokyoReading(pref, at, readings);
  if (readings.empty()) return none;

  // The towns' readings only when a town may be written in kana.
  const bool kana = std::any_of(readings.begin(), readings.end(), [&](const MunicipalityReading& r) {
    if (r.townAt >= marks.sourceOf.size()) return false;
    for (size_t i = marks.sourceOf[r.townAt]; i < normal.size() && static_cast<unsigned char>(normal[i]) >= 0x80;
         i += CharLength(normal, i))
      if (IsKanaChar(normal, i)) return true;
    return false;
  });
  const auto resolveAll = [&](const std::vector<std::string>* townReadings) {
    std::vector<std::pair<TownAnswer, const MunicipalityReading*>> answers;
    for (const MunicipalityReading& r : readings) {
      const After after{text.substr(r.townAt), r.townAt, &marks, normal, townReadings};
      TownAnswer t = ReadTownOf(r, after);
      if (r.merger) ReadAsFormer(index_, r, after, t);
      answers.push_back({std::move(t), &r});
    }
    return answers;
  };
  // Kana in a town written in kanji (丸の内, 上る) is common: the towns'
  // readings, costly to read, are tried only when the text as written
  // leaves no exact answer.
  auto answers = resolveAll(nullptr);
  const bool exact = std::any_of(answers.begin(), answers.end(),
                                 [](const auto& a) { return a.first.answer.kind == AddressAnswer::Kind::Exact; });
  if (kana && !exact) answers = resolveAll(&TownReadings());
  const bool anyTown = std::any_of(answers.begin(), answers.end(), [](const auto& a) { return a.first.town; });
  std::vector<const AddressAnswer*> kept;
  for (const auto& [t, r] : answers)
    if (t.town == anyTown && t.answer.kind != AddressAnswer::Kind::None) kept.push_back(&t.answer);
  if (kept.empty()) return none;
  if (kept.size() == 1) {
    AddressAnswer one = *kept[0];
    one.townNamed = one.townNamed || anyTown;
    return one;
  }
  // Several readings: every candidate, the exact answers' first.
  std::stable_sort(kept.begin(), kept.end(), [](const AddressAnswer* a, const AddressAnswer* b) {
    return a->kind == AddressAnswer::Kind::Exact && b->kind != AddressAnswer::Kind::Exact;
  });
  AddressAnswer out;
  out.kind = AddressAnswer::Kind::Candidates;
  out.reason = AddressAnswer::Reason::SeveralPlaces;
  out.townNamed = anyTown;
  for (const AddressAnswer* a : kept) {
    out.townNamed = out.townNamed || a->townNamed;
    for (uint32_t r : a->records) AppendRecord(out, r);
  }
  return out;
}

std::string AddressResolver::ResultLine(uint32_t record) const {
  std::string line(index_.Code(record));
  line += ' ';
  line += index_.Address(record);
  return line;
}

}  // namespace brevanto::address

namespace brevanto {

const char* ReasonText(AddressAnswer::Reason reason) {
  switch (reason) {
    case AddressAnswer::Reason::UnknownTown:
      return "a name in the address is no town of the municipality";
    case AddressAnswer::Reason::NoTown:
      return "the address names no town";
    case AddressAnswer::Reason::BlockNeeded:
      return "the town's codes differ by block number or floor, which the address does not give";
    case AddressAnswer::Reason::SeveralPlaces:
      return "the names fit more than one place";
    default:
      return "";
  }
}

}  // namespace brevanto
