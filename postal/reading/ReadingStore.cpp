// The store's readings, read when first needed.
#include "postal/reading/ReadingStore.h"

#include <algorithm>

#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "postal/DataDate.h"
#include "postal/RecordLines.h"
#include "postal/Variants.h"
#include "postal/reading/ReadingKeys.h"
#include "text/KanaFold.h"
#include "text/TextOperations.h"

namespace brevanto {

TReadingQuery ReadingQueryOf(std::string_view q) {
  TReadingQuery rq;
  if (cp932::IsKanaOnly(q)) {
    rq.kind = TReadingQuery::Kana;
    rq.key = PackedKanaKey(q);
  } else if (IsLatinQuery(q)) {
    rq.kind = TReadingQuery::Latin;
    rq.key = RomajiKeyOfLatin(q);
  }
  if (rq.key.empty()) rq.kind = TReadingQuery::None;
  return rq;
}

namespace {

// The readings file is used only when the import that wrote the data file
// wrote it too: the same date is recorded for both.
bool Dated(const std::string& dataDir, const char* dataName, const char* readingsName) {
  if (!FileFound(dataDir + readingsName)) return false;
  return ReadDataDate(dataDir, readingsName) == ReadDataDate(dataDir, dataName);
}

}  // namespace

TReadingStore::TReadingStore(const LineText& area, size_t areaRecords, const LineText& org, size_t orgRecords,
                             const std::string& dataDir)
    : area_{area, kAreaRecordLines, areaRecords, dataDir + kAreaReadingsFileName},
      org_{org, kOrgRecordLines, orgRecords, dataDir + kOrgReadingsFileName} {
  area_.present = areaRecords > 0 && Dated(dataDir, kAreaFileName, kAreaReadingsFileName);
  org_.present = orgRecords > 0 && Dated(dataDir, kOrgFileName, kOrgReadingsFileName);
}

bool TReadingStore::Ready(Set& set) {
  if (!set.present) return false;
  if (!set.loaded) {
    set.loaded = true;
    if (!set.readings.Load(set.path, set.records, set.k == kAreaRecordLines)) {
      set.present = false;
      return false;
    }
    set.starts.resize(set.records);
    size_t start = 0;
    for (size_t r = 0; r < set.records; ++r) {
      set.starts[r] = static_cast<uint32_t>(start);
      for (size_t i = 0; i < set.k; ++i) start = set.data.AfterLineEnd(set.data.LineEnd(start));
    }
  }
  return true;
}

void TReadingStore::ResultLine(const Set& set, uint32_t record, FieldRange field, std::string* fieldText,
                               std::string& line) const {
  line.clear();
  size_t start = set.starts[record];
  for (size_t i = 0; i < set.k; ++i) {
    const size_t end = set.data.LineEnd(start);
    const std::string_view text = set.data.Text().substr(start, end - start);
    if (i > 0) line.push_back(' ');
    line.append(text);
    if (fieldText && i >= field.firstLine && i <= field.lastLine) {
      if (i > field.firstLine) fieldText->push_back(' ');
      fieldText->append(text);
    }
    start = set.data.AfterLineEnd(end);
  }
}

std::string TReadingStore::ResultLine(const Set& set, uint32_t record) const {
  std::string line;
  ResultLine(set, record, {0, 0}, nullptr, line);
  return line;
}

void TReadingStore::Scan(Set& set, FieldRange field, const TReadingQuery& rq, std::string_view q,
                         SearchMatching matching, cp932::TStringList& out) {
  if (rq.kind == TReadingQuery::None || !Ready(set)) return;
  std::vector<uint32_t> hits;
  set.readings.Find(rq.key, rq.kind == TReadingQuery::Kana, hits);
  // A record whose field holds q was found by the text scan already. When
  // the field is the whole record, its text is the result line itself.
  const bool whole = field.firstLine == 0 && field.lastLine == set.k - 1 && matching == SearchMatching::Exact;
  std::string line, fieldText;
  for (const uint32_t r : hits) {
    fieldText.clear();
    ResultLine(set, r, field, whole ? nullptr : &fieldText, line);
    if (matching == SearchMatching::Variants) fieldText = FoldVariants(fieldText);
    if (!cp932::Contains(whole ? line : fieldText, q)) out.Add(line);
  }
}

void TReadingStore::ScanArea(FieldRange field, const TReadingQuery& rq, std::string_view q, SearchMatching matching,
                             cp932::TStringList& out) {
  Scan(area_, field, rq, q, matching, out);
}

void TReadingStore::ScanOrg(FieldRange field, const TReadingQuery& rq, std::string_view q, SearchMatching matching,
                            cp932::TStringList& out) {
  Scan(org_, field, rq, q, matching, out);
}

long long TReadingStore::RecordOf(Set& set, std::string_view line) {
  if (!Ready(set)) return -1;
  if (set.byLine.empty()) {
    std::vector<std::string> lines(set.records);
    set.byLine.resize(set.records);
    for (uint32_t r = 0; r < set.records; ++r) {
      lines[r] = ResultLine(set, r);
      set.byLine[r] = r;
    }
    std::sort(set.byLine.begin(), set.byLine.end(), [&](uint32_t a, uint32_t b) { return lines[a] < lines[b]; });
  }
  const std::string wanted(line);
  auto it = std::lower_bound(set.byLine.begin(), set.byLine.end(), wanted,
                             [&](uint32_t r, const std::string& w) { return ResultLine(set, r) < w; });
  if (it == set.byLine.end() || ResultLine(set, *it) != wanted) return -1;
  return *it;
}

std::string TReadingStore::ReadingOf(std::string_view line) {
  for (Set* set : {&area_, &org_}) {
    const long long r = RecordOf(*set, line);
    if (r >= 0) return std::string(set->readings.Written(static_cast<size_t>(r)));
  }
  return std::string();
}

bool TReadingStore::ReadingHolds(std::string_view line, const TReadingQuery& rq) {
  if (rq.kind == TReadingQuery::None) return false;
  for (Set* set : {&area_, &org_}) {
    const long long r = RecordOf(*set, line);
    if (r < 0) continue;
    const auto record = static_cast<size_t>(r);
    const std::string_view key =
        rq.kind == TReadingQuery::Kana ? set->readings.KanaKey(record) : set->readings.RomajiKey(record);
    return key.find(rq.key) != std::string::npos;
  }
  return false;
}

}  // namespace brevanto
