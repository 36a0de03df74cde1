// Addresses written with a municipality that a merger has ended.
#include "postal/address/FormerMunicipalityReading.h"

#include <algorithm>

namespace brevanto::address {

namespace {

constexpr size_t kMostTodaysTowns = 10;

// A former municipality written alone (大門町75) whose name towns of today
// bear too (a city's own 大門町): those towns first, and candidates, not
// the merger's reading alone.
void TodaysTownsFirst(const TownIndex& index, std::string_view name, AddressAnswer& answer) {
  std::vector<uint32_t> today;
  for (const auto& m : index.Municipalities())
    for (const auto& e : m.Towns())
      if (!e.IsFloor() && e.Base() == name && today.size() < kMostTodaysTowns) today.push_back(e.Record());
  if (today.empty()) return;
  answer.kind = AddressAnswer::Kind::Candidates;
  answer.reason = AddressAnswer::Reason::SeveralPlaces;
  for (uint32_t r : answer.records)
    if (std::find(today.begin(), today.end(), r) == today.end()) today.push_back(r);
  answer.records = std::move(today);
}

}  // namespace

void AddFormerReadings(const MergedMunicipalities& mergers, const CitiesOfWards& cities, std::string_view text,
                       size_t from, int prefecture, std::vector<MunicipalityReading>& out) {
  const std::string_view rest = text.substr(from);
  for (const MergedMunicipality& merged : mergers.Entries()) {
    if (prefecture >= 0 && merged.prefecture != prefecture) continue;
    for (const std::string* name : {&merged.folded, &merged.foldedWithoutGun}) {
      if (name->empty() || !At(rest, 0, *name)) continue;
      const CityOfWards* city = merged.current ? nullptr : cities.Named(merged.prefecture, merged.currentCity);
      if (!merged.current && !city) break;
      MunicipalityReading r{merged.current, from + name->size(), &merged, merged.foldedWithoutGun,
                            prefecture < 0 && name == &merged.foldedWithoutGun};
      r.city = city;
      out.push_back(std::move(r));
      break;
    }
  }
}

void AddFormerTownReadings(const MergedMunicipalities& mergers, const CityOfWards& city, std::string_view text,
                           size_t from, std::vector<MunicipalityReading>& out) {
  const std::string_view rest = text.substr(from);
  for (const MergedMunicipality& merged : mergers.Entries()) {
    if (merged.prefecture != city.prefecture) continue;
    const bool ofCity = merged.current
                            ? std::find(city.wards.begin(), city.wards.end(), merged.current) != city.wards.end()
                            : merged.currentCity == city.folded;
    if (!ofCity) continue;
    for (const std::string* name : {&merged.folded, &merged.foldedWithoutGun}) {
      if (name->empty() || !At(rest, 0, *name)) continue;
      MunicipalityReading r{nullptr, from + name->size(), &merged, merged.foldedWithoutGun};
      r.city = &city;
      out.push_back(std::move(r));
      break;
    }
  }
}

void ReadAsFormer(const TownIndex& index, const MunicipalityReading& r, const After& after, TownAnswer& t) {
  // A town of today named by the former municipality's name and the
  // town it had: 余呉町中之郷 of 長浜市 for 伊香郡余呉町中之郷.
  if (!r.formerTownPrefix.empty()) {
    const std::string joined = r.formerTownPrefix + std::string(after.text);
    FoldMarks none;
    TownAnswer withPrefix = ReadTownOf(r, After{joined, 0, &none, {}, nullptr});
    // On a tie the longer town decides: 二ツ井町下野 of 能代市, not its 下野;
    // 大信上新城, not 大 followed by 信村….
    if (withPrefix.town && (Quality(withPrefix) > Quality(t) ||
                            (Quality(withPrefix) == Quality(t) && withPrefix.townLength > t.townLength)))
      t = withPrefix;
  }
  if (r.bareFormer) TodaysTownsFirst(index, r.merger->foldedWithoutGun, t.answer);
  const std::string& prefecture = TownIndex::Prefectures()[r.merger->prefecture];
  t.answer.formerMunicipality = prefecture + r.merger->former;
  t.answer.currentMunicipality = prefecture + (r.city ? r.city->name : std::string(r.municipality->Name()));
  t.answer.mergedOn = r.merger->date;
}

}  // namespace brevanto::address
