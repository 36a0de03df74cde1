// Telling a digital address by its form.
#include "postal/address/DigitalAddress.h"

#include <string>

#include "postal/address/AddressText.h"

namespace brevanto::address {

bool IsDigitalAddress(std::string_view text) {
  const std::string folded = FoldAddress(text);
  std::string chars;
  size_t dashAt = std::string::npos;
  for (char c : folded) {
    if (c == '-') {
      if (dashAt != std::string::npos) return false;
      dashAt = chars.size();
      continue;
    }
    const bool letter = c >= 'A' && c <= 'Z';
    if (!letter && !IsDigit(c)) return false;
    chars += c;
  }
  if (chars.size() != 7 || (dashAt != std::string::npos && dashAt != 3)) return false;
  // A letter and a digit both: seven letters alone are far likelier a
  // place's name in romaji (shibuya, sapporo) than a digital address.
  bool letter = false, digit = false;
  for (char c : chars) (IsDigit(c) ? digit : letter) = true;
  return letter && digit;
}

}  // namespace brevanto::address
