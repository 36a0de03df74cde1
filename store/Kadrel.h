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
  int Import(const std::string& areaCsvPath, const std::string& orgCsvPath);
  // The same into any data folder, without a store: when the data files
  // there cannot be loaded, importing new ones is how they are mended.
  static int ImportInto(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                        const std::function<void()>& pump);

  // Called by Import once per input line and after each sort, so that a
  // window stays live during a long import. Empty by default.
  std::function<void()> PumpMessages;

  // Every line of each data file, in file order. Load keeps no list of
  // lines (a search scans the bytes in place): the list is built on the
  // first call.
  const TStringList& AreaLines() const;
  const TStringList& OrgLines() const;
  // The bytes of each data file as loaded (up to a NUL) and their lines.
  const LineText& AreaText() const { return AreaText_; }
  const LineText& OrgText() const { return OrgText_; }
  const TStringList& Results() const { return Results_; }
  const std::string& DataDir() const { return DataDir_; }
  int Status() const { return Status_; }
  int AreaCount() const { return AreaCount_; }
  int OrgCount() const { return OrgCount_; }

 private:
  int Load();

  LineText AreaText_;
  LineText OrgText_;
  mutable std::unique_ptr<TStringList> AreaLines_;
  mutable std::unique_ptr<TStringList> OrgLines_;
  std::string DataDir_;
  TStringList Results_;
  int Status_ = 0;
  int AreaCount_ = 0;
  int OrgCount_ = 0;
};

}  // namespace brevanto
