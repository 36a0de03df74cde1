// What the processor offers beyond the x86-64 baseline the program is built
// for, asked once, for the loops that have a faster form where it is there.
// BREVANTO_BASELINE_ONLY in the environment keeps to the baseline, so that
// the tests run those loops' other form on any machine.
#pragma once

#include <cstdlib>

namespace brevanto {

inline bool ProcessorHasAvx2() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2") && !std::getenv("BREVANTO_BASELINE_ONLY");
  return has;
#else
  return false;
#endif
}

}  // namespace brevanto
