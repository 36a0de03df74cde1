// The address written back into a filled list: the prefecture, the
// municipality and the town as the postal service writes them (the town
// without its bracketed note), then what the person wrote after the town
// with its block numbers as half-width "N-N-N", then building, floor, room.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brevanto::address {
class AddressResolver;
}

namespace brevanto::lists {

struct AddressParts {
  std::string prefecture, municipality, town;  // CP932
  std::string rest;                            // CP932: "3-1-1 丸の内ビル 3階", "" when nothing
  std::string Postal() const { return prefecture + municipality + town; }
  std::string Whole() const { return rest.empty() ? Postal() : Postal() + rest; }
};

class ResultAddresses {
 public:
  explicit ResultAddresses(const address::AddressResolver& resolver);

  // The record's address as the postal service writes it, split. Kept
  // once made: a list names the same towns again and again. One thread
  // at a time.
  const AddressParts& Of(uint32_t record) const;
  // The same with the rest of `written` (CP932, as typed) after the town.
  AddressParts Of(uint32_t record, std::string_view written) const;

 private:
  const address::AddressResolver& resolver_;
  std::vector<int32_t> municipalityOf_;  // by record; -1 for none
  // A building's floor records name the building after the town; the
  // address written back names the town, and the building comes from the
  // rest as the person wrote it.
  std::unordered_map<uint32_t, std::string> townOfBuilding_;
  mutable std::vector<std::unique_ptr<AddressParts>> made_;  // by record

  AddressParts Make(uint32_t record) const;
};

// What follows a town, as typed (normalised CP932), with its block numbers
// rewritten "N-N-N" in half-width digits (3丁目1番1号, 三丁目1-1, 12番地の3)
// and the text after them set off by one space; blanks at either end go.
std::string DashedRest(std::string_view afterTown);

}  // namespace brevanto::lists
