// Normalize against its definition: the table of replacement steps applied
// one ReplaceEvery at a time, for area and organization text.
#include <cstdint>
#include <string>

#include "postal/Kadrel.h"
#include "tests/postal/LiteralNormalize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Organization text, area text, and numbers that name no rule set.
  const auto kind = static_cast<brevanto::NormalizeKind>(data[0] % 4);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (brevanto::TqvKadrel::Normalize(text, kind) != LiteralNormalize(text, kind)) __builtin_trap();
  return 0;
}
