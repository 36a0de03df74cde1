// The numbers the store answers with and is asked with: load status, search
// modes, scopes and results. They cross into the settings file, the command
// line and messages, so each keeps the number the design gives it.
#pragma once

namespace brevanto {

// How a load went (Status): which record sets are usable, or which data
// file's line count does not fit its records. CombineStatus, and so Import,
// gives the first four, there meaning which data files were written. The
// numbers are the ones that messages show.
enum class LoadStatus : int {
  Both = -3,
  OrgOnly = -2,
  AreaOnly = -1,
  None = 2,
  AreaLineCount = 6,
  OrgLineCount = 7,
};

// The six ways of searching, numbered as the settings file's Mode and the
// command line's --mode. Any other number is representable and makes Search
// answer BadMode.
enum class SearchMode : int {
  All = 0,  // code, address and name
  Address = 1,
  Organization = 2,  // the organization's name
  Code3 = 3,         // the first 3, 5 or 7 digits of the code
  Code5 = 4,
  Code7 = 5,
};

// The record sets a search covers, as bits: 1 areas, 2 organizations.
enum class SearchScope : int {
  None = 0,
  Area = 1,
  Organization = 2,
  Both = 3,
};
constexpr SearchScope ScopeOf(bool area, bool organization) {
  return static_cast<SearchScope>((area ? 1 : 0) | (organization ? 2 : 0));
}

// What Search answers; the numbers are the ones messages and the command
// line's batch header show.
enum class SearchResult : int {
  Ok = 0,
  BadMode = 3,
  BadScope = 4,
  BadLength = 5,
  OrgModeAreaScope = 8,
};

// The number of a status, mode, scope or result where numbers cross a
// boundary (settings file, command line, messages).
template <class Enum>
constexpr int NumberOf(Enum value) {
  return static_cast<int>(value);
}

// How Search compares text in modes 0 to 2: byte for byte, or with spelling
// variants folded on both sides (Variants.h). The result lines are the
// records as stored either way.
enum class SearchMatching { Exact, Variants };

}  // namespace brevanto
