// The replacement steps of text normalisation, in their order. Normalize
// applies them in fewer passes; the table is the definition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// The rules Normalize applies: the common ones (area text), or the
// organization rules on top of them.
enum class NormalizeKind : int {
  Area = 1,
  Organization = 2,
};

// Applies the steps below for `kind` (the organization steps only for
// organization text): every imported line and every query goes through it.
std::string Normalize(std::string_view text, NormalizeKind kind);

struct NormalizeStep {
  std::string_view pattern;      // CP932 bytes
  std::string_view replacement;  // CP932 bytes
  bool organizationOnly;         // applied only for organization text
};

// The 76 steps; each is one ReplaceEvery on the output of the previous one.
const std::vector<NormalizeStep>& NormalizeSteps();

}  // namespace brevanto
