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

struct TUpdateSource {
  std::string AreaUrl = kDefaultAreaUrl;  // "" skips the set
  std::string OrgUrl = kDefaultOrgUrl;
};

// The largest archive taken: a zip holding a CSV entry at the import's
// limit (ImportSource.h), and room for its headers.
extern const unsigned long long kMaxArchiveBytes;

// The limits for a real network; BREVANTO_UPDATE_TIMEOUT (seconds, a whole
// number from 1) shortens or lengthens the wait for the connection and for a
// stalled answer alike.
TFetchLimits DefaultFetchLimits();

enum class UpdateStep { FetchArea, FetchOrg, Import };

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
  bool Current() const { return !AreaFetched && !OrgFetched; }
};

// Updates the data files in `dataDir` (ending with "/"). Takes the data
// folder's lock first (StoreError Busy while another import runs). Throws
// TUpdateError (network, server, what came) or StoreError (the import);
// either way the data files are as they were, except a set imported whole
// before the other failed, and no download is left in the folder.
TUpdateOutcome UpdatePostalData(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                                const UpdateProgress& progress = {});

// Asks the server (HEAD, with what the data was made from) whether newer
// files are published; downloads nothing, writes nothing. True when some set
// has changed, or has no record of where its data came from and the server's
// file is later than the data's date. `keepGoing` (may be empty) returning
// false stops it (TUpdateError Cancelled). Throws TUpdateError.
bool NewerDataPublished(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                        const std::function<bool()>& keepGoing = {});

}  // namespace brevanto
