// The update: fetch what changed into the data folder, check it, import it.
#include "update/PostalUpdate.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "files/AtomicSave.h"
#include "files/DataFileNames.h"
#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/import/ImportSession.h"
#include "postal/import/ImportSource.h"
#include "update/ArchiveCheck.h"
#include "update/DownloadFile.h"
#include "update/FetchState.h"
#include "update/UpdateError.h"

namespace brevanto {

const char* const kDefaultAreaUrl = "https://www.post.japanpost.jp/zipcode/dl/utf/zip/utf_ken_all.zip";
const char* const kDefaultOrgUrl = "https://www.post.japanpost.jp/zipcode/dl/jigyosyo/zip/jigyosyo.zip";
const unsigned long long kMaxArchiveBytes = kMaxZipEntryBytes + (1ull << 20);

namespace {

// The names downloads are kept under while they last (as temporary files
// ".NAME.XXXXXX"), and the CSV each archive must hold.
struct SetOfData {
  const char* dataFile;
  const char* downloadName;
  std::vector<std::string> csvNames;
  UpdateStep step;
};

const SetOfData kArea{kAreaFileName, "utf_ken_all.zip", {"utf_ken_all.csv", "KEN_ALL.CSV"}, UpdateStep::FetchArea};
const SetOfData kOrg{kOrgFileName, "jigyosyo.zip", {"JIGYOSYO.CSV"}, UpdateStep::FetchOrg};

struct Fetched {
  std::unique_ptr<TDownloadFile> file;
  TFetchValidators validators;
  unsigned long long bytes = 0;
};

// Fetches one set into the data folder; nothing when the server says the
// copy the data was made from is current.
std::optional<Fetched> FetchSet(const std::string& dataDir, const SetOfData& set, const std::string& url,
                                const TFetchLimits& limits, const UpdateProgress& progress) {
  if (url.empty()) return std::nullopt;
  Fetched got;
  got.file = std::make_unique<TDownloadFile>(dataDir, set.downloadName);
  const TFetchResult r = FetchToFile(
      url, got.file->Fd(), KnownValidators(dataDir, set.dataFile, url), limits,
      [&](unsigned long long done, unsigned long long total) { return !progress || progress(set.step, done, total); });
  if (r.NotModified) return std::nullopt;
  CheckPostalArchive(got.file->Path(), AddressShown(url), set.csvNames);
  got.validators = r.Validators;
  got.bytes = r.Bytes;
  return got;
}

TUpdateError NothingImported(const std::string& url) {
  return TUpdateError(UpdateErrorKind::NotArchive,
                      "「" + AddressShown(url) + "」の CSV ファイルには郵便番号の行がなかったため、データを更新しませんでした。");
}

// Seconds since the epoch of an HTTP date; -1 when it is none.
time_t HttpTime(const std::string& text) { return text.empty() ? -1 : curl_getdate(text.c_str(), nullptr); }

// The start of day "YYYY-MM-DD" in UTC; -1 when it is none.
time_t DayStart(const std::string& date) {
  std::tm tm{};
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3)
    return -1;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return timegm(&tm);
}

}  // namespace

TFetchLimits DefaultFetchLimits() {
  TFetchLimits limits;
  limits.MaxBytes = kMaxArchiveBytes;
  if (const char* s = std::getenv("BREVANTO_UPDATE_TIMEOUT")) {
    char* end = nullptr;
    const long seconds = std::strtol(s, &end, 10);
    if (end != s && *end == '\0' && seconds >= 1 && seconds <= 3600)
      limits.ConnectSeconds = limits.StallSeconds = seconds;
  }
  return limits;
}

TUpdateOutcome UpdatePostalData(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                                const UpdateProgress& progress) {
  // The lock first: a second update waits for nothing and downloads nothing.
  ImportSession session(dataDir, [&progress] {
    if (progress) progress(UpdateStep::Import, 0, 0);
  });
  for (const auto* set : {&kArea, &kOrg}) RemoveStaleSaves(dataDir + set->downloadName);
  RemoveStaleSaves(dataDir + kFetchStateFileName);

  // Both are fetched and checked before either is imported, so that a
  // failure of the second leaves the first set's data as it was too.
  std::optional<Fetched> area = FetchSet(dataDir, kArea, source.AreaUrl, limits, progress);
  std::optional<Fetched> org = FetchSet(dataDir, kOrg, source.OrgUrl, limits, progress);

  TUpdateOutcome out;
  bool areaWritten = false, orgWritten = false;
  if (area) {
    if (!session.ImportArea(area->file->Path())) throw NothingImported(source.AreaUrl);
    areaWritten = out.AreaFetched = true;
    out.AreaBytes = area->bytes;
    try {
      out.TownIndexWritten = session.WriteTownIndex();
    } catch (const StoreError&) {
      // Nothing lost: without the file, reading addresses builds the index.
    }
    RecordValidators(dataDir, kAreaFileName, source.AreaUrl, area->validators);
    area.reset();  // the download goes as soon as its data is in
  }
  if (org) {
    if (!session.ImportOrganization(org->file->Path())) throw NothingImported(source.OrgUrl);
    orgWritten = out.OrgFetched = true;
    out.OrgBytes = org->bytes;
    RecordValidators(dataDir, kOrgFileName, source.OrgUrl, org->validators);
  }
  out.Written = areaWritten && orgWritten ? LoadStatus::Both
                : areaWritten             ? LoadStatus::AreaOnly
                : orgWritten              ? LoadStatus::OrgOnly
                                          : LoadStatus::None;
  out.AreaDate = ReadDataDate(dataDir, kAreaFileName);
  out.OrgDate = ReadDataDate(dataDir, kOrgFileName);
  return out;
}

bool NewerDataPublished(const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                        const std::function<bool()>& keepGoing) {
  for (const auto* set : {&kArea, &kOrg}) {
    const std::string& url = set == &kArea ? source.AreaUrl : source.OrgUrl;
    if (url.empty()) continue;
    const TFetchValidators known = KnownValidators(dataDir, set->dataFile, url);
    const TFetchResult r = FetchToFile(
        url, -1, known, limits,
        [&keepGoing](unsigned long long, unsigned long long) { return !keepGoing || keepGoing(); }, true);
    if (r.NotModified) continue;
    if (!known.Empty()) return true;  // changed since the copy the data was made from
    // Data imported by hand or shipped with the program: the postal service
    // publishes its archive a few days after the date of the CSV inside, so
    // only a file a fortnight later than the data counts as newer.
    const time_t published = HttpTime(r.Validators.LastModified);
    const time_t data = DayStart(ReadDataDate(dataDir, set->dataFile));
    if (data < 0 || published < 0 || published > data + 14 * 24 * 3600) return true;
  }
  return false;
}

}  // namespace brevanto
