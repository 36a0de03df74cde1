// What reading a written address found.
#pragma once

#include <cstdint>
#include <vector>

namespace brevanto {

struct AddressAnswer {
  enum class Kind {
    None,            // no record holds it
    Exact,           // one record holds it: records[0]
    Candidates,      // the address does not say enough: every candidate, the likeliest first
    DigitalAddress,  // Japan Post's digital address, resolved only by its online service
  };
  Kind kind = Kind::None;
  std::vector<uint32_t> records;  // area record numbers
};

}  // namespace brevanto
