// TqvKadrel: reading written addresses over the loaded area records.
#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndexFile.h"

namespace brevanto {

const address::AddressResolver& TqvKadrel::AddressReader() const {
  if (!AddressReader_) {
    // An area file whose line count does not fit its records holds none.
    const std::string_view area = AreaCount_ > 0 ? AreaText_.Text() : std::string_view();
    // The import's index when it was made from this very data; else built
    // here, as it answers the same.
    std::optional<address::TownIndex> index;
    if (!area.empty()) index = address::ReadTownIndexFile(DataDir_ + kAreaTownsFileName, area);
    AddressReader_ = index ? std::make_shared<const address::AddressResolver>(std::move(*index))
                           : std::make_shared<const address::AddressResolver>(area);
  }
  return *AddressReader_;
}

AddressAnswer TqvKadrel::ResolveAddress(std::string_view written) const { return AddressReader().Resolve(written); }

std::string TqvKadrel::AreaResultLine(uint32_t record) const { return AddressReader().ResultLine(record); }

}  // namespace brevanto
