// The address written back into a filled list: the prefecture, the
// municipality and the town as the postal service writes them (the town
// without its bracketed note), then what the person wrote after the town
// with its block numbers as half-width "N-N-N", then building, floor, room.
// What the person wrote is taken as read (UTF-8): characters CP932 lacks
// (𠮷, é) are kept, and the folding that lets the matching read ニ as 二 or
// エ as 工 never reaches the output.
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
  std::string prefecture, municipality, town;  // CP932, as the data writes them
  std::string rest;                            // UTF-8, as written: "3-1-1 丸の内ビル 3階", "" when nothing
  // What the person wrote after the town, untouched (UTF-8, 住所B: "3丁目1番1号 丸の内ビル3階"),
  // and whether the town was found in what was written at all.
  std::string afterTown;
  bool townFound = false;
  std::string Postal() const { return prefecture + municipality + town; }  // CP932
  std::string WholeUtf8() const;                                           // UTF-8
};

class ResultAddresses {
 public:
  explicit ResultAddresses(const address::AddressResolver& resolver);

  // The record's address as the postal service writes it, split. Kept
  // once made: a list names the same towns again and again. One thread
  // at a time.
  const AddressParts& Of(uint32_t record) const;
  // The same with the rest of `written` (UTF-8, as read) after the town.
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

// What follows a town, as typed (UTF-8), with its block numbers rewritten
// "N-N-N" in half-width digits (3丁目1番1号, 三丁目1-1, １２番地の３) and the
// text after them, as typed, set off by one space; blanks at either end go.
// Linear in the length of the text.
std::string DashedRest(std::string_view afterTown);

// The part of `written` (UTF-8) that the matching read as `folded` (normal
// CP932 folded, as the resolver reports a name it did not know): the
// person's own characters, not the folded ones; "" when it is not there.
std::string AsWritten(std::string_view written, std::string_view folded);

}  // namespace brevanto::lists
