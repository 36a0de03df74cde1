// The store's readings: the readings files of its two record sets, opened
// with the data files and read the first time a search or a look-up needs
// them, and the searches and look-ups that go through them. A record set
// without a usable readings file (missing, not made from the bytes of the
// data file loaded, not a regular file, too large, or too large for the
// memory left) is searched by its text alone, as before readings were kept.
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

// What a query is to the readings: not a reading, kana (with Latin letters
// and digits as the readings write them), or Latin letters (and digits).
struct TReadingQuery {
  enum Kind { None, Kana, Latin } kind = None;
  std::vector<std::string> keys;  // the packed kana key, or the romaji keys
};
// `q` is the query as Search normalised it. Digits alone, or anything with
// a character that no reading holds (kanji), is no reading query.
TReadingQuery ReadingQueryOf(std::string_view q);

class TReadingStore {
 public:
  // The data files' texts and record counts as loaded, and their folder:
  // the readings files there are opened now, while the data files just
  // read are still those beside them.
  TReadingStore(const LineText& area, size_t areaRecords, const LineText& org, size_t orgRecords,
                const std::string& dataDir);

  // True when a record set that holds records has a readings file made
  // from the data file loaded (read to find out, the first time).
  bool Present();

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
    Set(const LineText& text, size_t linesPerRecord, size_t count)
        : data(text), k(linesPerRecord), records(count) {}
    const LineText& data;
    size_t k;
    size_t records;
    bool checked = false;
    TReadings readings;
    std::vector<uint32_t> byLine;  // records in the order of their result lines
  };
  // True when the set's readings file was made from the data loaded.
  bool Checked(Set& set);
  // True when the set's readings are usable, with `section` read.
  bool Ready(Set& set, TReadings::Kind section);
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
