// The address number of any text: only digits, capitals and single hyphens
// between them (none beside a letter, none at either end), which the
// barcode always takes, giving 67 bars and a total that 19 divides.
#include <cstdint>
#include <string>

#include "postal/barcode/CustomerBarcode.h"

namespace {

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanto::barcode;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string number = AddressNumberOf(text);
  for (size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '-') {
      if (i == 0 || i + 1 == number.size() || number[i + 1] == '-') __builtin_trap();
      if (IsLetter(number[i - 1]) || IsLetter(number[i + 1])) __builtin_trap();
    } else if (!IsLetter(c) && !(c >= '0' && c <= '9')) {
      __builtin_trap();
    }
  }
  const CustomerBarcode barcode = EncodeCustomerBarcode("1234567", number);
  unsigned total = barcode.check;
  for (uint8_t v : barcode.data) total += v;
  if (barcode.bars.size() != kBarCount || total % 19 != 0) __builtin_trap();
  for (char c : PostBoxNumberOf(text))
    if (c < '0' || c > '9') __builtin_trap();
  return 0;
}
