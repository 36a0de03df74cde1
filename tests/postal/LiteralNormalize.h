// Normalisation written out step by step, one ReplaceEvery per table row:
// the definition that the fast form in the store must agree with.
#pragma once

#include <string>

#include "postal/Kadrel.h"
#include "postal/Normalize.h"
#include "text/TextOperations.h"

inline std::string LiteralNormalize(std::string text, brevanto::NormalizeKind kind) {
  for (const auto& step : brevanto::NormalizeSteps())
    if (!step.organizationOnly || kind == brevanto::NormalizeKind::Organization)
      text = brevanto::cp932::ReplaceEvery(text, step.pattern, step.replacement);
  return text;
}
