// Addresses that name a city with wards and no ward.
#include "postal/address/WardLeftOut.h"

#include <algorithm>

#include "postal/address/AddressText.h"

namespace brevanto::address {

namespace {

const std::string& CityWord() {
  static const std::string shi = Sjis("市");
  return shi;
}

const std::string& WardWord() {
  static const std::string ku = Sjis("区");
  return ku;
}

bool IsSpecialWard(const Municipality& m) {
  const std::string_view name = m.Name();
  return name.size() > WardWord().size() && name.substr(name.size() - WardWord().size()) == WardWord() &&
         CityOfWardName(name).empty();
}

}  // namespace

std::string_view CityOfWardName(std::string_view name) {
  const std::string& shi = CityWord();
  const std::string& ku = WardWord();
  if (name.size() <= ku.size() || name.substr(name.size() - ku.size()) != ku) return {};
  // The last 市 with a ward's name after it: 四日市市 has no ward, and a
  // county (…郡) before a 市 makes no designated city.
  size_t city = std::string_view::npos;
  for (size_t i = 0; i + ku.size() < name.size(); i += CharLength(name, i)) {
    if (At(name, i, Sjis("郡"))) return {};
    if (At(name, i, shi) && i > 0) city = i + shi.size();
  }
  if (city == std::string_view::npos || city + ku.size() >= name.size()) return {};
  return name.substr(0, city);
}

CitiesOfWards::CitiesOfWards(const TownIndex& index) {
  const auto& prefectures = TownIndex::Prefectures();
  const auto tokyo = std::find(prefectures.begin(), prefectures.end(), Sjis("東京都"));
  tokyo_.prefecture = tokyo == prefectures.end() ? -1 : static_cast<int>(tokyo - prefectures.begin());
  tokyo_.tokyo = true;
  bool anyWard = false;
  for (const auto& m : index.Municipalities()) {
    if (m.Prefecture() == tokyo_.prefecture) {
      tokyo_.wards.push_back(&m);
      anyWard = anyWard || IsSpecialWard(m);
    }
    const std::string_view city = CityOfWardName(m.Name());
    if (city.empty()) continue;
    auto it = std::find_if(cities_.begin(), cities_.end(),
                           [&](const CityOfWards& c) { return c.prefecture == m.Prefecture() && c.name == city; });
    if (it == cities_.end()) {
      CityOfWards c;
      c.prefecture = m.Prefecture();
      c.name = std::string(city);
      c.folded = FoldAddress(city);
      cities_.push_back(std::move(c));
      it = cities_.end() - 1;
    }
    it->wards.push_back(&m);
  }
  if (!anyWard) tokyo_.wards.clear();
}

std::vector<const CityOfWards*> CitiesOfWards::NamedAt(std::string_view text, size_t from, int prefecture) const {
  std::vector<const CityOfWards*> out;
  for (const CityOfWards& c : cities_)
    if ((prefecture < 0 || c.prefecture == prefecture) && At(text, from, c.folded)) out.push_back(&c);
  return out;
}

const CityOfWards* CitiesOfWards::Named(int prefecture, std::string_view folded) const {
  for (const CityOfWards& c : cities_)
    if (c.prefecture == prefecture && c.folded == folded) return &c;
  return nullptr;
}

TownAnswer ReadInEveryWard(const CityOfWards& city, const After& after) {
  struct Found {
    const Municipality* ward;
    TownAnswer t;
  };
  std::vector<Found> found;
  for (const Municipality* ward : city.wards) {
    TownAnswer t = ResolveInMunicipality(*ward, after);
    if (t.town && t.answer.kind != AddressAnswer::Kind::None) found.push_back({ward, std::move(t)});
  }
  // A town as the data writes it before one that the loose rules find (町
  // left out, a leading part), as within one ward.
  if (std::any_of(found.begin(), found.end(), [](const Found& f) { return f.t.direct; }))
    found.erase(std::remove_if(found.begin(), found.end(), [](const Found& f) { return !f.t.direct; }), found.end());
  // And the longest such town: 中十条 of 北区 before the town 中 of 国立市
  // followed by 10条 as its block, as LongestTown does within a ward.
  size_t longest = 0;
  for (const Found& f : found)
    if (f.t.direct) longest = std::max(longest, f.t.townLength);
  found.erase(std::remove_if(found.begin(), found.end(),
                             [&](const Found& f) { return f.t.direct && f.t.townLength < longest; }),
              found.end());
  TownAnswer out;
  if (found.empty()) return out;
  // 東京都 and a town: only a town of one special ward and of no other
  // municipality of Tokyo.
  if (city.tokyo && (found.size() != 1 || !IsSpecialWard(*found[0].ward))) return out;
  if (found.size() == 1) return std::move(found[0].t);
  // A town of several wards: the address does not say which.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return Quality(a.t) > Quality(b.t); });
  out.town = true;
  out.answer.kind = AddressAnswer::Kind::Candidates;
  out.answer.reason = AddressAnswer::Reason::SeveralPlaces;
  for (const Found& f : found) {
    out.townLength = std::max(out.townLength, f.t.townLength);
    for (uint32_t r : f.t.answer.records) AppendRecord(out.answer, r);
  }
  return out;
}

TownAnswer ReadTownOf(const MunicipalityReading& reading, const After& after) {
  return reading.city ? ReadInEveryWard(*reading.city, after) : ResolveInMunicipality(*reading.municipality, after);
}

}  // namespace brevanto::address
