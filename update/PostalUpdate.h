// Fresh postal data in one step: fetches the postal service's current
// archives (only when they changed since the copy the data was made from)
// and hands them to the import, which replaces each data file only once
// the new one is complete. brevanto-cli update and the window's 郵便番号
// データの更新 both run this.
#pragma once

#include <functional>
#include <string>

#include "postal/StoreCodes.h"
#include "update/HttpFetch.h"

namespace brevanto {

// Where the postal service publishes its files (郵便番号データダウンロード):
// the area codes in the UTF-8 edition, and the codes of large organizations.
extern const char* const kDefaultAreaUrl;
extern const char* const kDefaultOrgUrl;

// What a fetched set must hold to replace the data: whatever the data, at
// least the floor and at most the ceiling of CSV lines (the whole country
// has about 124,500 areas and 22,400 organizations); and, when the data it
// replaces is itself of that size, at least half and at most one and a half
// times its records. A set of ten rows, or twelve times the country, is
// refused before anything is written.
constexpr size_t kAreaRecordsFloor = 50000, kAreaRecordsCeiling = 250000;
constexpr size_t kOrgRecordsFloor = 8000, kOrgRecordsCeiling = 45000;

struct TUpdateSource {
  std::string AreaUrl = kDefaultAreaUrl;  // "" skips the set (not both)
  std::string OrgUrl = kDefaultOrgUrl;
  // An archive of an older month than the data's is refused (a stale mirror
  // would roll the data back) unless the person asks for it.
  bool AllowOlder = false;
  // The fewest CSV lines each set may have (below). The country's floors
  // unless a caller knows its sets are smaller (the tests' small months).
  size_t MinAreaRecords = kAreaRecordsFloor;
  size_t MinOrgRecords = kOrgRecordsFloor;
};

// The largest archive taken: a zip holding a CSV entry at the import's
// limit (ImportSource.h), and room for its headers.
extern const unsigned long long kMaxArchiveBytes;

// The limits for a real network; BREVANTO_UPDATE_TIMEOUT (seconds, a whole
// number from 1) shortens or lengthens the wait for the connection and for a
// stalled answer alike. Each download may take at most TotalSeconds (600).
TFetchLimits DefaultFetchLimits();

enum class UpdateStep { FetchArea, FetchOrg, Import };

// Called with the path of each download's temporary file when it is made
// (`made` true) and when it is gone, so that a program ended by a signal can
// remove it (brevanto-update does, as fill does its output's).
using DownloadWatch = std::function<void(const std::string& path, bool made)>;

// Called with the step and, while fetching, the bytes so far and the size
// announced (0 unknown); during the import both are 0. Returning false
// while fetching stops the update (TUpdateError Cancelled); the import, once
// begun, runs to its end.
using UpdateProgress = std::function<bool(UpdateStep step, unsigned long long done, unsigned long long total)>;

struct TUpdateOutcome {
  bool AreaFetched = false;  // a new archive was taken and imported
  bool OrgFetched = false;
  unsigned long long AreaBytes = 0, OrgBytes = 0;
  LoadStatus Written = LoadStatus::None;  // which data files were replaced
  bool TownIndexWritten = false;
  std::string AreaDate, OrgDate;  // the data's dates afterwards (KadrelD.txt)
  // The dates before, for a set taken of an older month (AllowOlder): the
  // data went back in time, which the caller says plainly.
  std::string AreaRolledBackFrom, OrgRolledBackFrom;
  bool Current() const { return !AreaFetched && !OrgFetched; }
};

// Updates the data files in `dataDir` (ending with "/"). Takes the data
// folder's lock first (StoreError Busy while another import runs). Both
// sets are fetched and held against the data they replace (the month, the
// number of records) before either is imported. Throws TUpdateError, worded
// in Japanese: the network, the server, what came, a set refused (nothing
// written), or a data file that could not be written (DataFile: a set
// imported before may be in place, and no validators are kept, so the next
// update fetches it again). No download is left in the folder.
TUpdateOutcome UpdatePostalData(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                                const UpdateProgress& progress = {}, const DownloadWatch& downloads = {});

// Asks the server (HEAD, with what the data was made from) whether newer
// files are published; downloads nothing, writes nothing. True when some set
// has changed, or has no record of where its data came from and the server's
// file is later than the data's date. `keepGoing` (may be empty) returning
// false stops it (TUpdateError Cancelled). Throws TUpdateError.
bool NewerDataPublished(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                        const std::function<bool()>& keepGoing = {});

}  // namespace brevanto
