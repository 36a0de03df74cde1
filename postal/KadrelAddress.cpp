// TqvKadrel: reading written addresses over the loaded area records.
#include <algorithm>

#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndexFile.h"
#include "postal/reading/ReadingKeys.h"
#include "postal/reading/ReadingsFile.h"

namespace brevanto {

namespace {

// An area file whose line count does not fit its records holds none.
std::string_view AreaRecords(const LineText& text, int count) { return count > 0 ? text.Text() : std::string_view(); }

// The packed kana key of each area record's town (`part` 2): the part of
// its reading after the prefecture's and the municipality's, without a
// note's reading; or of its municipality (`part` 1). Nothing when the
// readings file beside the data was not made from the area text loaded (an
// import may have replaced it since).
std::vector<std::string> TownReadingKeys(const std::string& path, const LineText& area, size_t records, int part) {
  TReadings readings;
  std::vector<std::string> keys;
  if (!readings.Open(path, PlausibleReadingsSize(area.Text().size())) || !readings.Check(area.Fingerprint(), records) ||
      !readings.Load(TReadings::Written))
    return keys;
  keys.reserve(records);
  for (size_t r = 0; r < records; ++r) {
    const std::string reading = readings.Reading(r);
    std::string_view town = reading;
    for (int field = 0; field < part; ++field) {
      const size_t blank = town.find(' ');
      town = blank == std::string_view::npos ? std::string_view() : town.substr(blank + 1);
    }
    town = town.substr(0, std::min(town.find('('), part == 1 ? town.find(' ') : std::string_view::npos));
    keys.push_back(town.empty() ? std::string() : PackedKanaKey(town));
  }
  return keys;
}

}  // namespace

std::shared_ptr<const address::AddressResolver> TqvKadrel::WithTownReadings(
    std::shared_ptr<address::AddressResolver> reader) const {
  // Read on its own, not through the store's readings, so that a resolution
  // on another thread shares nothing with a search.
  reader->SetTownReadings([path = DataDir_ + kAreaReadingsFileName, area = &AreaText_,
                           records = static_cast<size_t>(AreaCount_ > 0 ? AreaCount_ : 0)] {
    return TownReadingKeys(path, *area, records, 2);
  });
  reader->SetMunicipalityReadings([path = DataDir_ + kAreaReadingsFileName, area = &AreaText_,
                                   records = static_cast<size_t>(AreaCount_ > 0 ? AreaCount_ : 0)] {
    return TownReadingKeys(path, *area, records, 1);
  });
  return reader;
}

bool TqvKadrel::ReadAddressIndex() const {
  if (AddressReader_ || AddressIndexTried_) return AddressReader_ != nullptr;
  AddressIndexTried_ = true;
  const std::string_view area = AreaRecords(AreaText_, AreaCount_);
  if (area.empty()) return false;
  std::optional<address::TownIndex> index =
      address::ReadTownIndexFile(DataDir_ + kAreaTownsFileName, area, AreaText_.Fingerprint());
  if (index) AddressReader_ = WithTownReadings(std::make_shared<address::AddressResolver>(std::move(*index)));
  return AddressReader_ != nullptr;
}

const address::AddressResolver& TqvKadrel::AddressReader() const {
  // The import's index when it was made from this very data; else built
  // here, as it answers the same.
  if (!ReadAddressIndex() && !AddressReader_)
    AddressReader_ = WithTownReadings(std::make_shared<address::AddressResolver>(AreaRecords(AreaText_, AreaCount_)));
  return *AddressReader_;
}

AddressAnswer TqvKadrel::ResolveAddress(std::string_view written) const { return AddressReader().Resolve(written); }

std::string TqvKadrel::AreaResultLine(uint32_t record) const { return AddressReader().ResultLine(record); }

}  // namespace brevanto
