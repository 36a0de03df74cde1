// The update: fetch what changed into the data folder, check it, import it.
#include "update/PostalUpdate.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "files/AtomicSave.h"
#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/LineText.h"
#include "postal/RecordLines.h"
#include "postal/import/CsvRecords.h"
#include "postal/import/ImportSession.h"
#include "postal/import/ImportSource.h"
#include "text/StringList.h"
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
  size_t linesPerRecord, ceiling;
  const char* what;  // for the sentences
};

const SetOfData kArea{kAreaFileName,    kAreaDownloadName,   {"utf_ken_all.csv", "KEN_ALL.CSV"},  UpdateStep::FetchArea,
                      kAreaRecordLines, kAreaRecordsCeiling, "地域の郵便番号（全国で約 12 万件）"};
const SetOfData kOrg{kOrgFileName,
                     kOrgDownloadName,
                     {"JIGYOSYO.CSV"},
                     UpdateStep::FetchOrg,
                     kOrgRecordLines,
                     kOrgRecordsCeiling,
                     "事業所の郵便番号（全国で約 2 万件）"};

// The download's temporary file, told to the watcher while it lasts.
class WatchedDownload {
 public:
  WatchedDownload(const std::string& dir, const char* name, const DownloadWatch& watch)
      : file_(dir, name), watch_(watch) {
    if (watch_) watch_(file_.Path(), true);
  }
  ~WatchedDownload() {
    if (watch_) watch_(file_.Path(), false);
  }
  WatchedDownload(const WatchedDownload&) = delete;
  WatchedDownload& operator=(const WatchedDownload&) = delete;
  const TDownloadFile& File() const { return file_; }

 private:
  TDownloadFile file_;
  DownloadWatch watch_;
};

struct Fetched {
  std::unique_ptr<WatchedDownload> download;
  TFetchValidators validators;
  unsigned long long bytes = 0;
  size_t lineEnds = 0;  // counted in the archive, up to one past the set's ceiling
  const std::string& Path() const { return download->File().Path(); }
};

// Fetches one set into the data folder; nothing when the server says the
// copy the data was made from is current.
std::optional<Fetched> FetchSet(const std::string& dataDir, const SetOfData& set, const std::string& url,
                                const TFetchLimits& limits, const UpdateProgress& progress,
                                const DownloadWatch& downloads) {
  if (url.empty()) return std::nullopt;
  Fetched got;
  got.download = std::make_unique<WatchedDownload>(dataDir, set.downloadName, downloads);
  const TDownloadFile* file = &got.download->File();
  const TFetchResult r = FetchToFile(
      url, file->Fd(), KnownValidators(dataDir, set.dataFile, url), limits,
      [&](unsigned long long done, unsigned long long total) { return !progress || progress(set.step, done, total); });
  if (r.NotModified) return std::nullopt;
  got.lineEnds = CheckPostalArchive(file->Path(), AddressShown(url), set.csvNames, set.ceiling);
  got.validators = r.Validators;
  got.bytes = r.Bytes;
  return got;
}

TUpdateError NothingImported(const std::string& url) {
  return TUpdateError(
      UpdateErrorKind::NotArchive,
      "「" + AddressShown(url) + "」の CSV ファイルには郵便番号の行がなかったため、データを更新しませんでした。");
}

std::string SystemReason(const StoreError& e) {
  if (e.Kind() == StoreErrorKind::NoMemory) return "メモリが足りません";
  if (e.Kind() == StoreErrorKind::TooLarge) return "大きすぎます";
  if (e.SystemError() != 0) return std::strerror(e.SystemError());
  return e.Detail();
}

// The import's error in the person's words: a fault of the fetched CSV file
// names the address it came from (never the hidden download), anything else
// names the data file that could not be written.
TUpdateError InPersonsWords(const StoreError& e, const std::string& downloadPath, const std::string& url) {
  if (e.File() == downloadPath) {
    std::string why = SystemReason(e);
    if (e.Line() > 0) why = std::to_string(e.Line()) + " 行目: " + why;
    return TUpdateError(UpdateErrorKind::BadCsv, "「" + AddressShown(url) +
                                                     "」から届いた CSV ファイルを取り込めませんでした" +
                                                     (why.empty() ? std::string() : "（" + why + "）") + "。");
  }
  const std::string why = SystemReason(e);
  return TUpdateError(UpdateErrorKind::DataFile, "データファイル「" + e.File() + "」を書き込めませんでした" +
                                                     (why.empty() ? std::string() : "（" + why + "）") +
                                                     "。次の更新でもう一度取り込みます。");
}

// The records of the data file the set replaces; 0 when there is none.
size_t CurrentRecords(const std::string& dataDir, const SetOfData& set) {
  const std::string path = dataDir + set.dataFile;
  if (!FileFound(path)) return 0;
  try {
    LineText text;
    text.Open(path);
    return text.LineCount() / set.linesPerRecord;
  } catch (const StoreError&) {
    return 0;  // unreadable data is what an update mends
  }
}

// Holds a fetched archive against the data it would replace; throws
// TUpdateError Refused, or BadCsv when the CSV cannot be read. Returns the
// archive's date. The CSV is read as the import reads it, so that the date
// and the count are the import's own.
std::string CheckAgainstData(const std::string& dataDir, const SetOfData& set, const Fetched& got,
                             const std::string& url, bool allowOlder, size_t floor) {
  const std::string shown = "「" + AddressShown(url) + "」";
  // Many times the country is refused on the count of its line ends, before
  // it is read whole.
  if (got.lineEnds > set.ceiling)
    throw TUpdateError(UpdateErrorKind::Refused, shown + "の CSV ファイルは " + std::to_string(set.ceiling) +
                                                     " 行を超え、" + set.what +
                                                     "のデータとしては多すぎるため、取り込みませんでした。");
  TImportSource source;
  cp932::TStringList lines;
  try {
    source = ReadImportSource(got.Path());
    SplitCsvLines(std::move(source.Text), got.Path(), lines);
  } catch (const StoreError& e) {
    throw InPersonsWords(e, got.Path(), url);
  }
  const std::string dataDate = ReadDataDate(dataDir, set.dataFile);
  if (!allowOlder && !dataDate.empty() && !source.Date.empty() && source.Date < dataDate)
    throw TUpdateError(UpdateErrorKind::Refused,
                       shown + "のデータ（" + source.Date + "）は今のデータ（" + dataDate +
                           "）より古い月のものなので、取り込みませんでした（古い月に戻すときは brevanto-cli update "
                           "--allow-older で取り込めます）。");
  const size_t count = lines.Count();
  const std::string counted = shown + "の CSV ファイルは " + std::to_string(count) + " 行で、";
  if (count < floor || count > set.ceiling)
    throw TUpdateError(UpdateErrorKind::Refused, counted + set.what + "のデータとしては" +
                                                     (count < floor ? "少なすぎる" : "多すぎる") +
                                                     "ため、取り込みませんでした。");
  const size_t current = CurrentRecords(dataDir, set);
  if (current >= floor && (count * 2 < current || count * 2 > current * 3))
    throw TUpdateError(UpdateErrorKind::Refused,
                       counted + "今のデータ（" + std::to_string(current) + " 件）の" +
                           (count * 2 < current ? "半分に満たない" : " 1.5 倍を超える") +
                           "ため、取り込みませんでした（全国のデータではない可能性があります）。");
  return source.Date;
}

// One set's import, its errors in the person's words; the index of towns and
// the validators too, so that a set whose files are not all written keeps no
// validators and is fetched again.
bool ImportSet(ImportSession& session, const std::string& dataDir, const SetOfData& set, const Fetched& got,
               const std::string& url, TUpdateOutcome& out) {
  try {
    const bool written = &set == &kArea ? session.ImportArea(got.Path()) : session.ImportOrganization(got.Path());
    if (!written) throw NothingImported(url);
    if (&set == &kArea) out.TownIndexWritten = session.WriteTownIndex();
    RecordValidators(dataDir, set.dataFile, url, got.validators);
    return true;
  } catch (const StoreError& e) {
    throw InPersonsWords(e, got.Path(), url);
  }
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
                                const UpdateProgress& progress, const DownloadWatch& downloads) {
  if (source.AreaUrl.empty() && source.OrgUrl.empty())
    throw TUpdateError(UpdateErrorKind::BadAddress,
                       "地域と事業所のアドレスがどちらも空のため、更新するデータがありません。");
  // The lock first: a second update waits for nothing and downloads nothing.
  ImportSession session(dataDir, [&progress] {
    if (progress) progress(UpdateStep::Import, 0, 0);
  });
  RemoveStaleSaves(dataDir + kFetchStateFileName);

  // Both are fetched and held against the data before either is imported,
  // so that a failure or refusal of the second leaves the first set's data
  // as it was too.
  std::optional<Fetched> area = FetchSet(dataDir, kArea, source.AreaUrl, limits, progress, downloads);
  std::optional<Fetched> org = FetchSet(dataDir, kOrg, source.OrgUrl, limits, progress, downloads);
  TUpdateOutcome out;
  std::string areaDate, orgDate;
  if (area)
    areaDate = CheckAgainstData(dataDir, kArea, *area, source.AreaUrl, source.AllowOlder, source.MinAreaRecords);
  if (org) orgDate = CheckAgainstData(dataDir, kOrg, *org, source.OrgUrl, source.AllowOlder, source.MinOrgRecords);
  const std::string areaBefore = ReadDataDate(dataDir, kAreaFileName);
  const std::string orgBefore = ReadDataDate(dataDir, kOrgFileName);

  if (area) {
    out.AreaFetched = ImportSet(session, dataDir, kArea, *area, source.AreaUrl, out);
    out.AreaBytes = area->bytes;
    if (!areaDate.empty() && areaDate < areaBefore) out.AreaRolledBackFrom = areaBefore;
    area.reset();  // the download goes as soon as its data is in
  }
  if (org) {
    out.OrgFetched = ImportSet(session, dataDir, kOrg, *org, source.OrgUrl, out);
    out.OrgBytes = org->bytes;
    if (!orgDate.empty() && orgDate < orgBefore) out.OrgRolledBackFrom = orgBefore;
  }
  out.Written = out.AreaFetched && out.OrgFetched ? LoadStatus::Both
                : out.AreaFetched                 ? LoadStatus::AreaOnly
                : out.OrgFetched                  ? LoadStatus::OrgOnly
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
