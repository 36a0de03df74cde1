// The customer barcode's characters, check digit and bars.
#include "postal/barcode/CustomerBarcode.h"

#include <stdexcept>

namespace brevanto::barcode {
namespace {

constexpr size_t kCodeDigits = 7;
constexpr size_t kNumberPositions = kDataCharacters - kCodeDigits;  // 13

// The bars of each character by its check value (the manual's table of
// characters and bar combinations): 0-9, '-', CC1..CC8. Every pattern is a
// different three of long (1), semi-long up (2), semi-long down (3) and
// timing (4) bars.
constexpr std::string_view kBars[19] = {
    "144", "114", "132", "312", "123", "141", "321", "213", "231", "411",  // 0-9
    "414",                                                                 // -
    "324", "342", "234", "432", "243", "423", "441", "111",                // CC1-CC8
};
constexpr std::string_view kStartBars = "13";
constexpr std::string_view kStopBars = "31";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CharacterName(uint8_t value) {
  if (value < 10) return std::string(1, static_cast<char>('0' + value));
  if (value == kHyphen) return "-";
  if (value <= kCc8) return "CC" + std::to_string(value - kHyphen);
  throw std::invalid_argument("not a barcode character: " + std::to_string(value));
}

std::string_view BarsOf(uint8_t value) {
  if (value > kCc8) throw std::invalid_argument("not a barcode character: " + std::to_string(value));
  return kBars[value];
}

uint8_t CheckValueOf(const std::array<uint8_t, kDataCharacters>& data) {
  unsigned total = 0;
  for (uint8_t value : data) total += value;
  return static_cast<uint8_t>((19 - total % 19) % 19);
}

std::string CustomerBarcode::DataText(std::string_view separator) const {
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) text += separator;
    text += CharacterName(data[i]);
  }
  return text;
}

CustomerBarcode EncodeCustomerBarcode(std::string_view code, std::string_view addressNumber) {
  if (code.size() != kCodeDigits)
    throw std::invalid_argument("a postal code has 7 digits: \"" + std::string(code) + "\"");
  for (char c : code)
    if (!IsDigit(c)) throw std::invalid_argument("a postal code has 7 digits: \"" + std::string(code) + "\"");
  CustomerBarcode barcode;
  barcode.code = std::string(code);
  barcode.addressNumber = std::string(addressNumber);
  for (size_t i = 0; i < kCodeDigits; ++i) barcode.data[i] = static_cast<uint8_t>(code[i] - '0');

  size_t at = kCodeDigits;
  for (char c : addressNumber) {
    if (IsDigit(c)) {
      if (at < kDataCharacters) barcode.data[at++] = static_cast<uint8_t>(c - '0');
    } else if (c == '-') {
      if (at < kDataCharacters) barcode.data[at++] = kHyphen;
    } else if (c >= 'A' && c <= 'Z') {
      const int index = c - 'A';
      // The control code alone when it is the last position: the manual
      // keeps it and cuts the digit.
      if (at < kDataCharacters) barcode.data[at++] = static_cast<uint8_t>(kCc1 + index / 10);
      if (at < kDataCharacters) barcode.data[at++] = static_cast<uint8_t>(index % 10);
    } else {
      throw std::invalid_argument("an address number holds digits, '-' and A-Z only: \"" + std::string(addressNumber) +
                                  "\"");
    }
  }
  for (; at < kDataCharacters; ++at) barcode.data[at] = kCc4;
  static_assert(kNumberPositions == 13);

  barcode.check = CheckValueOf(barcode.data);
  barcode.bars.reserve(kBarCount);
  barcode.bars += kStartBars;
  for (uint8_t value : barcode.data) barcode.bars += kBars[value];
  barcode.bars += kBars[barcode.check];
  barcode.bars += kStopBars;
  return barcode;
}

}  // namespace brevanto::barcode
