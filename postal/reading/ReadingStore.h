// The store's readings: the readings files of its two record sets, read the
// first time a search or a look-up needs them, and the searches and
// look-ups that go through them. A record set without a usable readings
// file is searched by its text alone, as before readings were kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "postal/LineText.h"
#include "postal/RecordScan.h"
#include "postal/StoreCodes.h"
#include "postal/reading/ReadingsFile.h"

namespace brevanto {

// What a query is to the readings: not a reading, kana, or Latin letters.
struct TReadingQuery {
  enum Kind { None, Kana, Latin } kind = None;
  std::string key;  // the packed kana key or the romaji key
};
// `q` is the query as Search normalised it.
TReadingQuery ReadingQueryOf(std::string_view q);

class TReadingStore {
 public:
  // The data files' texts and record counts as loaded, their folder and the
  // dates recorded for them.
  TReadingStore(const LineText& area, size_t areaRecords, const LineText& org, size_t orgRecords,
                const std::string& dataDir);

  // True when a record set that holds records has a readings file that the
  // import dated with its data file.
  bool Present() const { return area_.present || org_.present; }
  // The same for the area records alone, and where their readings are.
  bool AreaPresent() const { return area_.present; }
  const std::string& AreaPath() const { return area_.path; }

  // Appends the result line of every record of the set that the text scan
  // over `field` did not already find (its field does not hold `q`, folded
  // by variants when `matching` says so) and whose reading holds the key.
  void ScanArea(FieldRange field, const TReadingQuery& rq, std::string_view q, SearchMatching matching,
                cp932::TStringList& out);
  void ScanOrg(FieldRange field, const TReadingQuery& rq, std::string_view q, SearchMatching matching,
               cp932::TStringList& out);

  // The reading, as written, of the record whose result line `line` is;
  // "" when there is none.
  std::string ReadingOf(std::string_view line);
  // True when the reading of that record holds the query (as the search
  // takes it).
  bool ReadingHolds(std::string_view line, const TReadingQuery& rq);

 private:
  struct Set {
    Set(const LineText& text, size_t linesPerRecord, size_t count, std::string file)
        : data(text), k(linesPerRecord), records(count), path(std::move(file)) {}
    const LineText& data;
    size_t k;
    size_t records;
    std::string path;
    bool present = false;
    bool loaded = false;
    TReadings readings;
    std::vector<uint32_t> starts;  // where each record begins in the data text
    std::vector<uint32_t> byLine;  // records in the order of their result lines
  };
  bool Ready(Set& set);
  void Scan(Set& set, FieldRange field, const TReadingQuery& rq, std::string_view q, SearchMatching matching,
            cp932::TStringList& out);
  // The record's result line; with `fieldText`, its field's lines joined
  // by spaces appended there.
  void ResultLine(const Set& set, uint32_t record, FieldRange field, std::string* fieldText, std::string& line) const;
  std::string ResultLine(const Set& set, uint32_t record) const;
  // The record of `set` whose result line is `line`, or -1.
  long long RecordOf(Set& set, std::string_view line);

  Set area_;
  Set org_;
};

}  // namespace brevanto
