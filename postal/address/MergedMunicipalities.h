// Municipalities that mergers have ended, and the municipality of today
// that each is part of, from the tables under data/merged-town-names and
// data/gone-names (the wards of a city reorganised; both built into the
// library).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postal/address/TownIndex.h"

namespace brevanto::address {

struct MergedMunicipality {
  std::string former;            // CP932, as the table writes it: 北埼玉郡騎西町
  std::string folded;            // FoldAddress(former)
  std::string foldedWithoutGun;  // the same without the county ("" when it has none)
  const Municipality* current;   // today's, after every later change; null for a city with wards
  std::string date;              // the day the former one ended: 2010-03-23
  int prefecture = -1;
  // When today's is a city with wards (熊本市, or 浜松市 for the towns of its
  // old 北区, now in two wards): the city's folded name, read in every ward.
  std::string currentCity;
};

class MergedMunicipalities {
 public:
  // The built-in tables; lines whose municipality of today `index` does
  // not have are left out.
  explicit MergedMunicipalities(const TownIndex& index);
  // `csvUtf8`: lines of prefecture, former, new, day (平成22年3月23日,
  // 2019年5月1日), source; quoted or not; header lines are skipped.
  MergedMunicipalities(const TownIndex& index, std::string_view csvUtf8);

  const std::vector<MergedMunicipality>& Entries() const { return entries_; }

  // data/merged-town-names, and data/gone-names.
  static std::string_view BuiltInTable();
  static std::string_view GoneNamesTable();

 private:
  std::vector<MergedMunicipality> entries_;
};

// "平成22年3月23日" as "2010-03-23"; "" when it is not a day this reads.
std::string IsoDate(std::string_view japaneseUtf8);

}  // namespace brevanto::address
