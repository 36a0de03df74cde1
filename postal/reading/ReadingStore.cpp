// The store's readings, read when first needed.
#include "postal/reading/ReadingStore.h"

#include <algorithm>
#include <new>

#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "text/Cp932.h"
#include "postal/RecordLines.h"
#include "postal/Variants.h"
#include "postal/reading/ReadingKeys.h"
#include "text/KanaFold.h"
#include "text/TextOperations.h"

namespace brevanto {

namespace {

// What a character of a query is to the readings.
enum class CharKind { Kana, Letter, Digit, Blank, Other };

CharKind KindOf(char16_t c) {
  if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xFF66 && c <= 0xFF9D && c != 0xFF70))
    return CharKind::Kana;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return CharKind::Letter;
  if (c >= '0' && c <= '9') return CharKind::Digit;
  switch (c) {
    case u'ー':  // marks, blanks and hyphens: the keys drop them
    case 0xFF70:
    case u'・':
    case 0xFF65:
    case u'゛':
    case u'゜':
    case 0xFF9E:
    case 0xFF9F:
    case u' ':
    case u'\t':
    case u'　':
    case u'-':
    case u'－':
    case u'―':
    case u'‐':
    case u'−':
    case u'\'':
    case u'’':
      return CharKind::Blank;
    default:
      return CharKind::Other;
  }
}

}  // namespace

TReadingQuery ReadingQueryOf(std::string_view q) {
  TReadingQuery rq;
  bool kana = false, letter = false;
  for (const char16_t c : Cp932ToUtf16(q)) {
    const CharKind kind = KindOf(c);
    if (kind == CharKind::Other) return rq;
    kana = kana || kind == CharKind::Kana;
    letter = letter || kind == CharKind::Letter;
  }
  if (kana) {
    // Latin letters and digits beside kana stand in the readings as they
    // stand in the query (ｸｲｰﾝｽﾞﾀﾜｰA, きた10じょう).
    rq.kind = TReadingQuery::Kana;
    std::string key = PackedKanaKey(q);
    if (!key.empty()) rq.keys.push_back(std::move(key));
  } else if (letter && IsLatinQuery(q)) {
    rq.kind = TReadingQuery::Latin;
    for (auto& key : RomajiKeysOfLatin(q))
      if (!key.empty()) rq.keys.push_back(std::move(key));
  }
  if (rq.keys.empty()) rq.kind = TReadingQuery::None;
  return rq;
}

TReadingStore::TReadingStore(const LineText& area, size_t areaRecords, const LineText& org, size_t orgRecords,
                             const std::string& dataDir)
    : area_{area, kAreaRecordLines, areaRecords}, org_{org, kOrgRecordLines, orgRecords} {
  // Opened now and kept open: an import that replaces the files later
  // leaves these as they were, so the readings read at the first search by
  // reading are those of the records loaded, or are found not to be.
  if (areaRecords > 0)
    area_.readings.Open(dataDir + kAreaReadingsFileName, PlausibleReadingsSize(area.Text().size()));
  if (orgRecords > 0) org_.readings.Open(dataDir + kOrgReadingsFileName, PlausibleReadingsSize(org.Text().size()));
}

bool TReadingStore::Present() { return Checked(area_) || Checked(org_); }

bool TReadingStore::Checked(Set& set) {
  if (!set.readings.IsOpen()) return false;
  if (!set.checked) {
    set.checked = true;
    // The fingerprint of the bytes loaded, not of the file now on disk.
    if (!set.readings.Check(set.data.Fingerprint(), set.records)) return false;
  }
  return set.readings.IsOpen();
}

bool TReadingStore::Ready(Set& set, TReadings::Kind section) {
  return Checked(set) && set.readings.Load(section);
}

void TReadingStore::ResultLine(const Set& set, uint32_t record, FieldRange field, std::string* fieldText,
                               std::string& line) const {
  line.clear();
  size_t start = set.data.LineStartOf(record * set.k);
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
  const TReadings::Kind section = rq.kind == TReadingQuery::Kana ? TReadings::Kana : TReadings::Romaji;
  if (rq.kind == TReadingQuery::None || !Ready(set, section)) return;
  std::vector<uint32_t> hits;
  try {
    set.readings.Find(section, rq.keys, hits);
  } catch (const std::bad_alloc&) {
    return;  // too little memory for the hits: the text scan's results stand
  }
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
  if (!Ready(set, TReadings::Written)) return -1;
  if (set.byLine.empty()) {
    try {
      std::vector<std::string> lines(set.records);
      set.byLine.resize(set.records);
      for (uint32_t r = 0; r < set.records; ++r) {
        lines[r] = ResultLine(set, r);
        set.byLine[r] = r;
      }
      std::sort(set.byLine.begin(), set.byLine.end(), [&](uint32_t a, uint32_t b) { return lines[a] < lines[b]; });
    } catch (const std::bad_alloc&) {
      set.byLine = std::vector<uint32_t>();
      return -1;  // too little memory to look the line up: no reading
    }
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
    if (r >= 0) return set->readings.Reading(static_cast<size_t>(r));
  }
  return std::string();
}

bool TReadingStore::ReadingHolds(std::string_view line, const TReadingQuery& rq) {
  if (rq.kind == TReadingQuery::None) return false;
  for (Set* set : {&area_, &org_}) {
    const long long r = RecordOf(*set, line);
    if (r < 0) continue;
    const TReadings::Kind section = rq.kind == TReadingQuery::Kana ? TReadings::Kana : TReadings::Romaji;
    if (!Ready(*set, section)) return false;
    const std::string key = set->readings.Key(section, static_cast<size_t>(r));
    for (const auto& k : rq.keys)
      if (key.find(k) != std::string_view::npos) return true;
    return false;
  }
  return false;
}

}  // namespace brevanto
