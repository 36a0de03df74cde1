// TqvKadrel: the postal data store. It loads the two data files once, at
// construction, keeps their bytes in memory, normalises text, searches the
// records and converts the postal service's CSV files into the data files.
// It shows no messages: expected conditions come back as status and result
// codes, unexpected ones (a file that cannot be read or written) as
// StoreError (StoreError.h), which names the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "LineText.h"
#include "Text.h"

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
  All = 0,           // code, address and name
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

// The rules Normalize applies: the common ones (area text), or the
// organization rules on top of them.
enum class NormalizeKind : int {
  Area = 1,
  Organization = 2,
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

extern const char* const kAreaFileName;  // "KadrelA.txt"
extern const char* const kOrgFileName;   // "KadrelO.txt"

class TqvKadrel {
 public:
  // An empty dataDir means the program's own folder; otherwise it is used as
  // given, and the caller ends it with "/".
  explicit TqvKadrel(const std::string& dataDir);
  ~TqvKadrel();
  TqvKadrel(const TqvKadrel&) = delete;
  TqvKadrel& operator=(const TqvKadrel&) = delete;

  static LoadStatus CombineStatus(bool areaPresent, bool orgPresent);

  static std::string Normalize(std::string_view text, NormalizeKind kind);

  // On Ok, Results holds the sorted result lines; otherwise it is unchanged.
  // In the code modes a postal code written with "〒" or a hyphen is taken
  // as its digits (WrittenCode.h).
  SearchResult Search(std::string query, SearchMode mode, SearchScope scope,
                      SearchMatching matching = SearchMatching::Exact);

  // Converts KEN_ALL.CSV and JIGYOSYO.CSV (either path may be empty) into the
  // data files in DataDir and returns CombineStatus(area written, org written).
  // One import at a time runs in a data folder: while another one (of any
  // process) runs there, this one throws StoreError of kind Busy.
  // Either path may also name the postal service's zip archive of its file,
  // and the area path the UTF-8 edition (ImportSource.h). The date of each
  // written file's data goes into KadrelD.txt (DataDate.h).
  LoadStatus Import(const std::string& areaCsvPath, const std::string& orgCsvPath);
  // The same into any data folder, without a store: when the data files
  // there cannot be loaded, importing new ones is how they are mended.
  static LoadStatus ImportInto(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                        const std::function<void()>& pump);

  // Called by Import once per input line and after each sort, so that a
  // window stays live during a long import. Empty by default.
  std::function<void()> PumpMessages;

  // Every line of each data file, in file order. Load keeps no list of
  // lines (a search scans the bytes in place): the list is built on the
  // first call.
  const cp932::TStringList& AreaLines() const;
  const cp932::TStringList& OrgLines() const;
  // The bytes of each data file as loaded (up to a NUL) and their lines.
  const LineText& AreaText() const { return AreaText_; }
  const LineText& OrgText() const { return OrgText_; }
  const cp932::TStringList& Results() const { return Results_; }
  const std::string& DataDir() const { return DataDir_; }
  LoadStatus Status() const { return Status_; }
  int AreaCount() const { return AreaCount_; }
  int OrgCount() const { return OrgCount_; }
  // The date of the loaded data of each set as "YYYY-MM-DD" (KadrelD.txt),
  // "" when unknown or when that set is not loaded.
  const std::string& AreaDate() const { return AreaDate_; }
  const std::string& OrgDate() const { return OrgDate_; }

 private:
  LoadStatus Load();
  void LoadDates();
  void ReserveForResults();

  LineText AreaText_;
  LineText OrgText_;
  mutable std::unique_ptr<cp932::TStringList> AreaLines_;
  mutable std::unique_ptr<cp932::TStringList> OrgLines_;
  std::string DataDir_;
  cp932::TStringList Results_;
  LoadStatus Status_ = LoadStatus::None;
  int AreaCount_ = 0;
  int OrgCount_ = 0;
  std::string AreaDate_;
  std::string OrgDate_;
  // The record bytes with spelling variants folded, same length and
  // positions; made by the first search by variants that needs them.
  std::string AreaFolded_;
  std::string OrgFolded_;
};

}  // namespace brevanto
