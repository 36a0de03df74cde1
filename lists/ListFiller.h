// Filling a list: each row's address and postal code read against the
// store, four columns added at the end (判定, 郵便番号（結果）, 住所（結果）,
// 備考; with the split address four more), every field of the row written
// back as it was. Rows stream from a TableReader to a TableWriter; a caller
// on a worker thread follows the progress and may cancel.
//
// The whole of a fill, as brevanto-cli runs it (cli/FillCommand.cpp):
//   OpenedTable table = OpenTable(path);                       // TableFile.h
//   ColumnChoice columns = ChooseColumns(table.reader->Peek(100), table.reader->Encoding(), {});
//   ListFiller filler(store);                                   // builds the address index once
//   auto writer = CreateWriter(outputOptions, output, table.reader->Encoding());  // TableWriter.h
//   FillSummary summary = filler.Fill(*table.reader, *writer, {columns, split, progress, &cancel});
//   if (!summary.cancelled) writer->Commit();                   // else nothing is left behind
// A caller that shows the rows itself passes a TableWriter of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lists/Columns.h"
#include "lists/RowVerdict.h"
#include "tables/TableRow.h"
#include "tables/TableWriter.h"

namespace brevanto {
class TqvKadrel;
}

namespace brevanto::lists {

class ResultAddresses;

struct FillOptions {
  ColumnChoice columns;
  bool split = false;  // add 都道府県, 市区町村, 町域, 番地以降
  bool barcode = false;  // add バーコード情報 (the customer barcode's data) last
  // Called every few hundred rows and at the end: rows done, and how far
  // through the input (0 to 1). On the filling thread.
  std::function<void(size_t rows, double fraction)> progress;
  // Checked between rows: when set, Fill stops and reports `cancelled`.
  const std::atomic<bool>* cancel = nullptr;
  // The list's own municipality (UTF-8, "岐阜県高山市"; --in): an address
  // that names none, in a row without a usable code, is read there first.
  // Empty: Fill finds it when most of the first rows lie in one.
  std::string municipality;
};

struct FillSummary {
  size_t rows = 0;  // rows judged (the header and blank rows aside)
  size_t counts[kVerdictCount] = {};
  size_t blank = 0;
  size_t ragged = 0;  // rows with another number of fields than the first row
  size_t barcodes = 0;  // rows given バーコード情報 (with FillOptions::barcode)
  size_t aboveHeader = 0;          // title and blank rows above the header, written back as they were
  size_t toCheck = 0;              // rows a person must check whatever their verdict (要確認)
  std::string municipality;        // the list's own municipality (UTF-8), "" when none
  bool municipalityFound = false;  // found from the rows rather than given
  bool cancelled = false;

  size_t Count(Verdict v) const { return counts[static_cast<int>(v)]; }
  // True when a person must look at some row.
  bool NeedsPerson() const;
};

// The added columns' names (UTF-8).
std::vector<std::string> AddedColumnNames(bool split, bool barcode = false);

// A filled list is named for its list, NAME_郵便番号.EXT, beside it.
constexpr char kFilledListMark[] = "_郵便番号.";
// True for the name of a filled list (of any list), whose temporary files
// a killed fill may leave (OutputFileOptions::othersOfItsKind).
bool NamedAsFilledList(const std::string& fileName);

// What filling wrote for one row, for a caller that shows rows itself.
struct FilledRow {
  Judgement judgement;
  bool toCheck = false;  // a person must check it (要確認 in 備考) whatever the verdict
  std::vector<std::string> added;  // the added fields (UTF-8), as written
};

// A code and address a person may choose for a row that needs one: a
// candidate of its address, or the code the row gave.
struct RowChoice {
  std::string code;     // 7 digits
  std::string address;  // UTF-8, as 住所（結果） would hold it
  std::string record;   // UTF-8: the town as the data writes it, its note kept ("大通西(1〜19丁目)")
  bool given = false;   // the code the row gave (its town as the data has it)
};

class ListFiller {
 public:
  // The store must outlive the filler; its address index is built here.
  explicit ListFiller(const TqvKadrel& store);
  ~ListFiller();
  ListFiller(const ListFiller&) = delete;
  ListFiller& operator=(const ListFiller&) = delete;

  // Reads every row of `reader` and writes it with its results to
  // `writer` (not committed: the caller commits when the summary suits it).
  // Throws TableError for an empty table or one with only its header row,
  // std::invalid_argument for a municipality that names none, and passes
  // on the reader's and writer's errors.
  FillSummary Fill(tables::TableReader& reader, tables::TableWriter& writer, const FillOptions& options);

  // One row's results. `encoding` is the row's; `ragged` says that the row
  // has another number of fields than the first.
  FilledRow FillRow(const tables::TableRow& row, tables::TextEncoding encoding, bool ragged,
                    const FillOptions& options);

  // The municipality that `name` (UTF-8, "岐阜県高山市", "高山市") names
  // as the data writes it (UTF-8, the prefecture first); "" when it names
  // none or several (a ward's name alone that several cities have).
  std::string MunicipalityNamed(const std::string& name) const;
  // The municipalities (UTF-8, the prefecture first) whose ward `name`
  // (UTF-8, "中央区") is, when it is a ward's name alone.
  std::vector<std::string> WardsNamed(const std::string& name) const;

  // The municipality (UTF-8) where most of `rows`' addresses lie, when
  // most of those read lie in one; "".
  std::string MunicipalityOfRows(const std::deque<tables::TableRow>& rows, tables::TextEncoding encoding,
                                 const ColumnChoice& columns);

  // Whether the 7 digits are the code of a town in the municipality the
  // address (UTF-8) lies in, or of a town it names: a bare 7-digit column
  // is a code column only when its values are (ColumnRequest).
  bool CodeFitsAddress(const std::string& digits, const std::string& address);

  // What a person may choose for the row: every record its address fits,
  // the likeliest first, then the code it gave where the data holds that
  // code (each code once).
  std::vector<RowChoice> Choices(const tables::TableRow& row, tables::TextEncoding encoding,
                                 const FillOptions& options);

 private:
  // The address columns of `row` joined, in UTF-8, completed by the row's
  // prefecture and municipality columns where it leaves them out. When it
  // names another municipality than those columns, `disagreement` (when
  // given) gets a note for 備考 and the address is left as written.
  std::string WrittenAddress(const tables::TableRow& row, tables::TextEncoding encoding, const ColumnChoice& columns,
                             std::string* disagreement = nullptr) const;
  // `written` (UTF-8) completed by the prefecture and municipality the row's
  // own columns give (UTF-8, either may be empty).
  std::string Completed(const std::string& written, const std::string& prefecture, const std::string& municipality,
                        const std::string& municipalityColumn, std::string* disagreement) const;
  // `zerosLost`: five or six digits are a code whose zeros a spreadsheet
  // dropped (a number cell, or a column of such values).
  CodeFacts FactsOfCode(const std::string& field, tables::TextEncoding encoding, bool zerosLost = true);
  // The record's prefecture and municipality (CP932).
  std::string PlaceOf(uint32_t record) const;
  // `written` (UTF-8) read as it stands, then, when it names no prefecture and
  // its answer lies in none of `places` (CP932 prefecture and
  // municipality: the given code's, else the list's own), read in each of
  // them; an answer spread over several municipalities narrowed to those
  // of `places`. `readIn` is set to the place that decided it.
  AddressAnswer ReadAddress(const std::string& written, const std::vector<std::string>& places, const std::string& code,
                            std::string& readIn) const;
  std::vector<std::string> PlacesOfRow(const CodeFacts& code, const FillOptions& options) const;
  std::vector<std::string> OrgAnswerCodes(const std::string& code);

  const TqvKadrel& store_;
  std::unique_ptr<ResultAddresses> addresses_;
  // The area records by code, and the organisations' records (their lines
  // in the store's text) by code: sorted pairs, built quickly at start.
  std::vector<std::pair<uint32_t, uint32_t>> areaByCode_;
  struct Org {
    uint32_t code;
    std::string_view address, name;  // CP932
    bool operator<(const Org& o) const { return code < o.code; }
  };
  std::vector<Org> orgs_;
  std::vector<uint32_t> AreaRecords(uint32_t code) const;
  const Org* OrgOf(uint32_t code) const;
  std::unordered_map<std::string, std::vector<std::string>> orgAnswers_;  // an org code's town codes, once resolved
  std::string listPlace_;  // the list's own municipality (CP932) as Fill found or was given it
};

}  // namespace brevanto::lists
