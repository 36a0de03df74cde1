// The ward left out: in a city with wards (the designated cities), an
// address that names the city and no ward (熊本市水前寺1丁目1, 札幌市北8条西5丁目,
// 岡山市中尾), as lists made before the city had wards and many people write
// it; and Tokyo's special wards, 東京都 followed by a town of one of them.
// Every ward reads the text after the city: a town of one ward is that
// ward's answer, a town of several gives candidates of each, never exact.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postal/address/TownIndex.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

struct CityOfWards {
  int prefecture = -1;
  std::string name;    // CP932, as the data writes its wards' names: 札幌市 ("" for Tokyo)
  std::string folded;  // FoldAddress(name)
  // The wards; for Tokyo every municipality of 東京都, the special wards
  // among them, so that a town of a city or town of Tokyo too is no ward's.
  std::vector<const Municipality*> wards;
  bool tokyo = false;
};

// The city part of a ward's name as the data writes it (札幌市 of
// 札幌市中央区, folded or not), "" for a name that is no designated city's
// ward (千代田区, 四日市市).
std::string_view CityOfWardName(std::string_view name);

class CitiesOfWards {
 public:
  explicit CitiesOfWards(const TownIndex& index);

  // The cities whose folded name `text` holds at `from`, of `prefecture`
  // unless it is -1.
  std::vector<const CityOfWards*> NamedAt(std::string_view text, size_t from, int prefecture) const;
  // The city of `prefecture` whose folded name is `folded`, or null.
  const CityOfWards* Named(int prefecture, std::string_view folded) const;
  // Tokyo's municipalities, for 東京都 followed by a town; null when the
  // data has none.
  const CityOfWards* Tokyo() const { return tokyo_.wards.empty() ? nullptr : &tokyo_; }

 private:
  std::vector<CityOfWards> cities_;
  CityOfWards tokyo_;
};

// What `city` makes of `after`, the text after its name: the answer of the
// one ward a town of which it names, or the candidates of every ward that
// has such a town (Tokyo: nothing unless one special ward has it).
TownAnswer ReadInEveryWard(const CityOfWards& city, const After& after);

// What the reading's municipality, or every ward of its city, makes of
// `after`.
TownAnswer ReadTownOf(const MunicipalityReading& reading, const After& after);

}  // namespace brevanto::address
