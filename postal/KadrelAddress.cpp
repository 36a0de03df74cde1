// TqvKadrel: reading written addresses over the loaded area records.
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/reading/ReadingKeys.h"
#include "postal/reading/ReadingStore.h"
#include "postal/reading/ReadingsFile.h"

namespace brevanto {

namespace {

// The packed kana key of each area record's town: the part of its reading
// after the prefecture's and the municipality's, without a note's reading.
std::vector<std::string> TownReadingKeys(const std::string& path, size_t records) {
  TReadings readings;
  std::vector<std::string> keys;
  if (!readings.Load(path, records, true)) return keys;
  keys.reserve(records);
  for (size_t r = 0; r < records; ++r) {
    std::string_view town = readings.Written(r);
    for (int field = 0; field < 2; ++field) {
      const size_t blank = town.find(' ');
      town = blank == std::string_view::npos ? std::string_view() : town.substr(blank + 1);
    }
    town = town.substr(0, town.find('('));
    keys.push_back(town.empty() ? std::string() : PackedKanaKey(town));
  }
  return keys;
}

}  // namespace

const address::AddressResolver& TqvKadrel::AddressReader() const {
  // An area file whose line count does not fit its records holds none.
  if (!AddressReader_) {
    auto reader =
        std::make_shared<address::AddressResolver>(AreaCount_ > 0 ? AreaText_.Text() : std::string_view());
    // Read on its own, not through Readings_, so that a resolution on
    // another thread shares nothing with a search.
    if (Readings_->AreaPresent())
      reader->SetTownReadings([path = Readings_->AreaPath(), records = static_cast<size_t>(AreaCount_)] {
        return TownReadingKeys(path, records);
      });
    AddressReader_ = std::move(reader);
  }
  return *AddressReader_;
}

AddressAnswer TqvKadrel::ResolveAddress(std::string_view written) const { return AddressReader().Resolve(written); }

std::string TqvKadrel::AreaResultLine(uint32_t record) const { return AddressReader().ResultLine(record); }

}  // namespace brevanto
