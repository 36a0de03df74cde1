// From an address as people write it to the area record(s) that hold it:
// the prefecture (optional), the municipality (the county optional where
// the rest is unique), the town as the data names it (大字/字, numerals and
// spelling variants aside, after Kyoto's street directions), then the block
// number, building and floor that choose among the town's records.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postal/address/AddressAnswer.h"
#include "postal/address/TownIndex.h"

namespace brevanto::address {

class AddressResolver {
 public:
  // `areaText` as for TownIndex: builds the index.
  explicit AddressResolver(std::string_view areaText);
  // Over an index already built or read (TownIndexFile.h).
  explicit AddressResolver(TownIndex index);
  // byStart_ points into index_.
  AddressResolver(const AddressResolver&) = delete;
  AddressResolver& operator=(const AddressResolver&) = delete;

  // `written` is CP932 text as typed.
  AddressAnswer Resolve(std::string_view written) const;

  // The record as a result line: its code, a space, its address.
  std::string ResultLine(uint32_t record) const;
  const TownIndex& Index() const { return index_; }

 private:
  TownIndex index_;
  // The municipalities by the first two bytes of their folded names (with
  // and without the county), so that a query compares only a few.
  std::unordered_map<unsigned, std::vector<const Municipality*>> byStart_;
};

}  // namespace brevanto::address
