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

#include "files/DataFileNames.h"
#include "postal/LineText.h"
#include "postal/Normalize.h"
#include "postal/StoreCodes.h"
#include "postal/address/AddressAnswer.h"
#include "text/StringList.h"

namespace brevanto {

namespace address {
class AddressResolver;
}
class TReadingStore;

// What an import reports while it works (see TqvKadrel::Import).
using ImportProgress = std::function<void()>;

class TqvKadrel {
 public:
  // The data files' names are appended to `dataDir` as it is: the caller
  // ends it with "/".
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

  // Reads `written` (CP932, as typed) as a postal address and answers with
  // the area records that hold it (KadrelAddress.cpp). The first call reads
  // the index of towns that the import wrote (KadrelAT.bin) when it was made
  // from the loaded area data, and builds it otherwise.
  AddressAnswer ResolveAddress(std::string_view written) const;
  // Area record `record` as a result line: its code, a space, its address.
  std::string AreaResultLine(uint32_t record) const;
  // The index behind ResolveAddress, read or built when first asked for.
  const address::AddressResolver& AddressReader() const;
  // Reads the index of towns from its file now, when the file fits the
  // loaded area data (a few milliseconds), so that the first ResolveAddress
  // costs what a later one does; true when the index is ready. It never
  // builds the index, and tries the file once per store. A window calls it
  // when the person begins to type.
  bool ReadAddressIndex() const;

  // Converts KEN_ALL.CSV and JIGYOSYO.CSV (either path may be empty) into the
  // data files in DataDir and returns CombineStatus(area written, org written).
  // One import at a time runs in a data folder: while another one (of any
  // process) runs there, this one throws StoreError of kind Busy.
  // Either path may also name the postal service's zip archive of its file,
  // and the area path the UTF-8 edition (ImportSource.h). The date of each
  // written file's data goes into KadrelD.txt (DataDate.h).
  //
  // `progress` (may be empty) is called once per input line, after each sort
  // and now and then while an archive is inflated, on the thread that runs
  // the import: a window that runs the import on a worker thread counts the
  // calls to show that it is working. It must not touch the store.
  LoadStatus Import(const std::string& areaCsvPath, const std::string& orgCsvPath, const ImportProgress& progress = {});
  // The same into any data folder, without a store: when the data files
  // there cannot be loaded, importing new ones is how they are mended. It
  // touches no store, so a window can run it on a worker thread while its
  // store goes on answering searches with the records loaded before.
  static LoadStatus ImportInto(const std::string& dataDir, const std::string& areaCsvPath,
                               const std::string& orgCsvPath, const ImportProgress& progress = {});

  // Whether a search in modes 0 to 2 also matches records by their reading
  // (a query wholly in kana, or in Latin letters), where the data folder
  // holds the readings of the loaded data. Off by default.
  void SetSearchReadings(bool on) { SearchReadings_ = on; }
  bool SearchesReadings() const { return SearchReadings_; }
  // True when some loaded record set has its readings.
  bool HasReadings() const;
  // The reading (full-width katakana) of the record whose result line
  // `line` is; "" when it has none.
  std::string ReadingOf(std::string_view line) const;
  // True when `query` is a reading query and the reading of the record of
  // `line` holds it: narrowing keeps such a line as a search would find it.
  bool ReadingHolds(std::string_view line, std::string_view query) const;

  // Every line of each data file, in file order. Load keeps no list of
  // lines (a search scans the bytes as loaded): the list is built on the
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
  mutable std::shared_ptr<const address::AddressResolver> AddressReader_;
  // `reader` able to read a town written in kana, through the readings of
  // the area data loaded.
  std::shared_ptr<const address::AddressResolver> WithTownReadings(
      std::shared_ptr<address::AddressResolver> reader) const;
  mutable bool AddressIndexTried_ = false;  // the index file was read, or found unfit
  bool SearchReadings_ = false;
  std::unique_ptr<TReadingStore> Readings_;  // opened with the data files, read when first needed
};

}  // namespace brevanto
