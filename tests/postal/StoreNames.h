// The store's named values as test failures print them.
#pragma once

#include <ostream>

#include "postal/Kadrel.h"

namespace brevanto {

// Declared in namespace brevanto so argument-dependent lookup finds it when gtest prints a failed
// comparison; each value shows as its type's name around NumberOf's result, such as LoadStatus(n).
inline std::ostream& operator<<(std::ostream& out, LoadStatus s) { return out << "LoadStatus(" << NumberOf(s) << ")"; }
inline std::ostream& operator<<(std::ostream& out, SearchResult r) {
  return out << "SearchResult(" << NumberOf(r) << ")";
}
// Also used directly in the tests' messages, as in << "mode " << mode.
inline std::ostream& operator<<(std::ostream& out, SearchMode m) { return out << "SearchMode(" << NumberOf(m) << ")"; }
inline std::ostream& operator<<(std::ostream& out, SearchScope s) {
  return out << "SearchScope(" << NumberOf(s) << ")";
}

}  // namespace brevanto
