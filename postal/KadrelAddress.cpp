// TqvKadrel: reading written addresses over the loaded area records.
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"

namespace brevanto {

const address::AddressResolver& TqvKadrel::AddressReader() const {
  // An area file whose line count does not fit its records holds none.
  if (!AddressReader_)
    AddressReader_ =
        std::make_shared<const address::AddressResolver>(AreaCount_ > 0 ? AreaText_.Text() : std::string_view());
  return *AddressReader_;
}

AddressAnswer TqvKadrel::ResolveAddress(std::string_view written) const { return AddressReader().Resolve(written); }

std::string TqvKadrel::AreaResultLine(uint32_t record) const { return AddressReader().ResultLine(record); }

}  // namespace brevanto
