// From an address as people write it to the area record(s) that hold it:
// the prefecture (optional, 都/府/県 too), the municipality (the county
// optional; a municipality that a merger has ended leads to the one it is
// part of now), the town as the data names it (大字/字, numerals, spelling
// variants, 町/村 and a leading part of a compound name aside, after
// Kyoto's street directions), then the block number, building and floor
// that choose among the town's records.
//
// An answer is exact only when every named part of the address is
// accounted for: what is left after the town is block numbers, a building,
// a floor, a room, or a 小字 before a lot number. Anything else makes the
// answer candidates, with the reason.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postal/address/AddressAnswer.h"
#include "postal/address/TownIndex.h"

namespace brevanto::address {

class MergedMunicipalities;
class CitiesOfWards;
struct FoldMarks;
struct MunicipalityReading;

class AddressResolver {
 public:
  // `areaText` as for TownIndex: builds the index.
  explicit AddressResolver(std::string_view areaText);
  // Over an index already built or read (TownIndexFile.h).
  explicit AddressResolver(TownIndex index);
  ~AddressResolver();
  // byStart_ points into index_.
  AddressResolver(const AddressResolver&) = delete;
  AddressResolver& operator=(const AddressResolver&) = delete;

  // `written` is CP932 text as typed.
  AddressAnswer Resolve(std::string_view written) const;

  // How to get the towns' readings, for a town written in kana: the packed
  // kana key (ReadingKeys.h) of each record's town, by record number, or
  // nothing when there are no readings. Called once, when an address first
  // writes a town in kana.
  void SetTownReadings(std::function<std::vector<std::string>()> load) { loadTownReadings_ = std::move(load); }
  // The same for each record's municipality, for a municipality written in
  // kana (さっぽろし中央区); called once, when an address first begins so.
  void SetMunicipalityReadings(std::function<std::vector<std::string>()> load) {
    loadMunicipalityReadings_ = std::move(load);
  }

  // The record as a result line: its code, a space, its address.
  std::string ResultLine(uint32_t record) const;
  const TownIndex& Index() const { return index_; }

 private:
  // A name a municipality is written by: its folded name, or that name
  // without the county.
  struct WrittenName {
    const Municipality* municipality;
    std::string folded;
  };
  // The municipalities of today that `text` names from `from` on (of
  // `prefecture` when it is not -1).
  void AddReadings(std::string_view text, size_t from, int prefecture, std::vector<MunicipalityReading>& out) const;
  // The table of mergers (FormerMunicipalityReading.h).
  const MergedMunicipalities& Mergers() const;
  // The cities with wards named without a ward (WardLeftOut.h), and
  // 東京都 followed by a town of a special ward.
  void AddCityReadings(std::string_view text, size_t from, int prefecture, std::vector<MunicipalityReading>& out) const;
  void AddTokyoReading(int prefecture, size_t from, std::vector<MunicipalityReading>& out) const;
  // Resolve on the normalised text.
  AddressAnswer ResolveNormal(const std::string& normal) const;

  TownIndex index_;
  // The municipalities by the first two bytes of their folded names (with
  // and without the county), so that a query compares only a few.
  std::unordered_map<unsigned, std::vector<WrittenName>> byStart_;
  std::unique_ptr<CitiesOfWards> cities_;
  // The table of mergers, read when an address first names no municipality
  // of today.
  mutable std::once_flag mergersRead_;
  mutable std::unique_ptr<MergedMunicipalities> mergers_;
  std::function<std::vector<std::string>()> loadTownReadings_;
  mutable std::once_flag townReadingsRead_;
  mutable std::vector<std::string> townReadings_;
  const std::vector<std::string>& TownReadings() const;
  std::function<std::vector<std::string>()> loadMunicipalityReadings_;
  mutable std::once_flag municipalityReadingsRead_;
  mutable std::vector<std::string> municipalityReadings_;
  // The municipalities whose name `text` writes in kana from `from` on
  // (さっぽろし中央区: its reading, then perhaps the rest of its name).
  void AddKanaReadings(std::string_view text, size_t from, int prefecture, const FoldMarks& marks,
                       std::string_view source, std::vector<MunicipalityReading>& out) const;
};

}  // namespace brevanto::address
