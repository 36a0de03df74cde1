// TqvKadrel: the postal data store. It loads the two data files once, at
// construction, keeps their lines in memory, normalises text, searches the
// records and converts the postal service's CSV files into the data files.
// It shows no messages: expected conditions come back as status and result
// codes, unexpected ones (a file that cannot be read or written) as
// StoreError (StoreError.h), which names the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Text.h"

namespace brevanto {

// Load status (Status) and Import results; the first four come from
// CombineStatus.
enum : int {
  kStatusBoth = -3,
  kStatusOrgOnly = -2,
  kStatusAreaOnly = -1,
  kStatusNone = 2,
  kStatusAreaLineCount = 6,
  kStatusOrgLineCount = 7,
};

// Search result codes.
enum : int {
  kSearchOk = 0,
  kSearchBadMode = 3,
  kSearchBadScope = 4,
  kSearchBadLength = 5,
  kSearchOrgModeAreaScope = 8,
};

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

  static int CombineStatus(bool areaPresent, bool orgPresent);

  // kind 2: organization rules on top of the common ones; any other kind:
  // the common rules only.
  static std::string Normalize(std::string_view text, int kind);

  // Returns a search result code; on 0, Results holds the sorted result lines.
  int Search(std::string query, int mode, int scope);

  // Converts KEN_ALL.CSV and JIGYOSYO.CSV (either path may be empty) into the
  // data files in DataDir and returns CombineStatus(area written, org written).
  // Either path may also name the postal service's zip archive of its file,
  // and the area path the UTF-8 edition (ImportSource.h). The date of each
  // written file's data goes into KadrelD.txt (DataDate.h).
  int Import(const std::string& areaCsvPath, const std::string& orgCsvPath);
  // The same into any data folder, without a store: when the data files
  // there cannot be loaded, importing new ones is how they are mended.
  static int ImportInto(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                        const std::function<void()>& pump);

  // Called by Import once per input line and after each sort, so that a
  // window stays live during a long import. Empty by default.
  std::function<void()> PumpMessages;

  const TStringList& AreaLines() const { return AreaLines_; }
  const TStringList& OrgLines() const { return OrgLines_; }
  const TStringList& Results() const { return Results_; }
  const std::string& DataDir() const { return DataDir_; }
  int Status() const { return Status_; }
  int AreaCount() const { return AreaCount_; }
  int OrgCount() const { return OrgCount_; }
  // The date of the loaded data of each set as "YYYY-MM-DD" (KadrelD.txt),
  // "" when unknown or when that set is not loaded.
  const std::string& AreaDate() const { return AreaDate_; }
  const std::string& OrgDate() const { return OrgDate_; }

 private:
  int Load();
  void LoadDates();

  TStringList AreaLines_;
  TStringList OrgLines_;
  std::string DataDir_;
  TStringList Results_;
  int Status_ = 0;
  int AreaCount_ = 0;
  int OrgCount_ = 0;
  std::string AreaDate_;
  std::string OrgDate_;
};

}  // namespace brevanto
