// Normalisation written out step by step, one ReplaceEvery per table row:
// the definition that the fast form in the store must agree with.
#pragma once

#include <string>

#include "Normalize.h"
#include "Text.h"

inline std::string LiteralNormalize(std::string text, int kind) {
  for (const auto& step : brevanto::NormalizeSteps())
    if (!step.organizationOnly || kind == 2) text = brevanto::ReplaceEvery(text, step.pattern, step.replacement);
  return text;
}
