// The customer barcode (カスタマバーコード) printed under an addressee's name:
// the 20 data characters made of the postal code and the address number
// (住所表示番号), the check character and the 67 bars, by the postal
// service's 郵便番号・バーコードマニュアル. Standard C++ only: the label
// renderer, the command line and the list filler share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "postal/barcode/AddressNumber.h"

namespace brevanto::barcode {

// A barcode character is held as its check value: the digits 0-9 as
// themselves, the hyphen 10, the control codes CC1..CC8 11..18.
constexpr uint8_t kHyphen = 10;
constexpr uint8_t kCc1 = 11;  // letters A-J
constexpr uint8_t kCc2 = 12;  // letters K-T
constexpr uint8_t kCc3 = 13;  // letters U-Z
constexpr uint8_t kCc4 = 14;  // fills the address number to its 13 positions
constexpr uint8_t kCc8 = 18;

constexpr size_t kDataCharacters = 20;  // 7 of the code, 13 of the address number
constexpr size_t kBarCount = 67;        // start 2, 21 characters of 3, stop 2

struct CustomerBarcode {
  std::string code;           // the 7 digits, "1000013"
  std::string addressNumber;  // as given, "1-3-2-503", "" for a code of its own
  std::array<uint8_t, kDataCharacters> data{};
  uint8_t check = 0;
  // '1' long, '2' semi-long up, '3' semi-long down, '4' timing; the start
  // and stop bars included.
  std::string bars;

  // The data characters as people write them: "1000013" "1-3-2-503" then
  // "CC4" for each fill, with `separator` between the characters.
  std::string DataText(std::string_view separator = "") const;
};

// "0".."9", "-", "CC1".."CC8".
std::string CharacterName(uint8_t value);
// The three bars of a character (check value 0-18), e.g. "144" for 0.
std::string_view BarsOf(uint8_t value);
// The check value that makes the total of `data` a multiple of 19.
uint8_t CheckValueOf(const std::array<uint8_t, kDataCharacters>& data);

// The barcode of a 7-digit code and an address number of digits, hyphens
// and capitals A-Z (as AddressNumberOf gives it; "" for a code of its own:
// 13 CC4). A letter is a control code and a digit (A-J CC1 0-9, K-T CC2
// 0-9, U-Z CC3 0-5); past 13 positions the rest is cut, keeping a
// letter's control code that falls on the 13th. Throws
// std::invalid_argument for anything else, so that no wrong bars are
// ever drawn.
CustomerBarcode EncodeCustomerBarcode(std::string_view code, std::string_view addressNumber);

}  // namespace brevanto::barcode
