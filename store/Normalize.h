// The replacement steps of text normalisation, in their order. Normalize
// applies them in fewer passes; the table is the definition.
#pragma once

#include <string_view>
#include <vector>

namespace brevanto {

struct NormalizeStep {
  std::string_view pattern;      // CP932 bytes
  std::string_view replacement;  // CP932 bytes
  bool organizationOnly;         // applied only for organization text
};

// The 76 steps; each is one ReplaceEvery on the output of the previous one.
const std::vector<NormalizeStep>& NormalizeSteps();

}  // namespace brevanto
