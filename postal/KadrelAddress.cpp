// TqvKadrel: reading written addresses over the loaded area records.
#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndexFile.h"

namespace brevanto {

namespace {

// An area file whose line count does not fit its records holds none.
std::string_view AreaRecords(const LineText& text, int count) { return count > 0 ? text.Text() : std::string_view(); }

}  // namespace

bool TqvKadrel::ReadAddressIndex() const {
  if (AddressReader_ || AddressIndexTried_) return AddressReader_ != nullptr;
  AddressIndexTried_ = true;
  const std::string_view area = AreaRecords(AreaText_, AreaCount_);
  if (area.empty()) return false;
  std::optional<address::TownIndex> index = address::ReadTownIndexFile(DataDir_ + kAreaTownsFileName, area);
  if (index) AddressReader_ = std::make_shared<const address::AddressResolver>(std::move(*index));
  return AddressReader_ != nullptr;
}

const address::AddressResolver& TqvKadrel::AddressReader() const {
  // The import's index when it was made from this very data; else built
  // here, as it answers the same.
  if (!ReadAddressIndex() && !AddressReader_)
    AddressReader_ = std::make_shared<const address::AddressResolver>(AreaRecords(AreaText_, AreaCount_));
  return *AddressReader_;
}

AddressAnswer TqvKadrel::ResolveAddress(std::string_view written) const { return AddressReader().Resolve(written); }

std::string TqvKadrel::AreaResultLine(uint32_t record) const { return AddressReader().ResultLine(record); }

}  // namespace brevanto
