// Search: a plain substring or code-prefix scan over the records, on the
// bytes of the data files as loaded (RecordScan.h). A search by variants runs
// the same scan over a folded copy of those bytes, whose bytes stand where
// the originals do, and takes the result lines from the originals.
#include <algorithm>
#include <exception>

#include "postal/Kadrel.h"
#include "postal/RecordLines.h"
#include "postal/RecordScan.h"
#include "postal/Variants.h"
#include "postal/WrittenCode.h"
#include "postal/reading/ReadingStore.h"

namespace brevanto {

namespace {

// The bytes a text search scans: the file's text itself, or for a search by
// variants its folded copy, made the first time it is needed.
std::string_view Searched(const LineText& file, std::string& folded, SearchMatching matching) {
  if (matching == SearchMatching::Exact) return file.Text();
  if (folded.size() != file.Text().size()) FoldVariants(file.Text(), folded);
  return folded;
}

}  // namespace

// A search's results never hold more than the records they come from, so
// room for that many bytes is reserved at once: a large result is never
// copied as it grows, and the system gives the pages only as the results
// fill them. The line list is reserved for a typical result only.
void TqvKadrel::ReserveForResults() {
  const size_t lines = AreaText_.LineCount() / kAreaRecordLines + OrgText_.LineCount() / kOrgRecordLines;
  const size_t bytes = AreaText_.Text().size() + OrgText_.Text().size();
  try {
    Results_.Reserve(std::min<size_t>(lines, 64 * 1024), bytes + lines);
  } catch (const std::exception&) {
  }
}

SearchResult TqvKadrel::Search(std::string query, SearchMode mode, SearchScope scope, SearchMatching matching) {
  const int scopeBits = NumberOf(scope);
  if (scopeBits < 1 || scopeBits > 3) return SearchResult::BadScope;
  std::string q = Normalize(query, NormalizeKind::Organization);
  const int modeNumber = NumberOf(mode);
  if (modeNumber < 0 || modeNumber > 5) return SearchResult::BadMode;
  if (mode == SearchMode::Organization && scope == SearchScope::Area) return SearchResult::OrgModeAreaScope;
  static const size_t kCodeLength[] = {0, 0, 0, 3, 5, 7};
  const bool codeMode = mode == SearchMode::Code3 || mode == SearchMode::Code5 || mode == SearchMode::Code7;
  if (codeMode) q = CodeDigitsAsWritten(q);
  if (codeMode && q.size() != kCodeLength[modeNumber]) return SearchResult::BadLength;
  // Readings are tried for a query wholly in kana or in Latin letters.
  const TReadingQuery rq = SearchReadings_ && !codeMode ? ReadingQueryOf(q) : TReadingQuery{};
  if (!codeMode && matching == SearchMatching::Variants) q = FoldVariants(q);

  Results_.Clear();
  ReserveForResults();
  const bool area = (scopeBits & NumberOf(SearchScope::Area)) != 0;
  const bool org = (scopeBits & NumberOf(SearchScope::Organization)) != 0;
  const LineText& a = AreaText_;
  const LineText& o = OrgText_;
  auto scanArea = [&](FieldRange field) {
    ScanText(a, Searched(a, AreaFolded_, matching), kAreaRecordLines, field, q, Results_);
  };
  auto scanOrg = [&](FieldRange field) {
    ScanText(o, Searched(o, OrgFolded_, matching), kOrgRecordLines, field, q, Results_);
  };
  // After each text scan, the records that only their reading finds.
  auto readArea = [&](FieldRange field) { Readings_->ScanArea(field, rq, q, matching, Results_); };
  auto readOrg = [&](FieldRange field) { Readings_->ScanOrg(field, rq, q, matching, Results_); };
  switch (mode) {
    case SearchMode::All:
      if (area) {
        scanArea({0, 1});
        readArea({0, 1});
      }
      if (org) {
        scanOrg({0, 2});
        readOrg({0, 2});
      }
      break;
    case SearchMode::Address:  // an organization's address has no reading of its own
      if (area) {
        scanArea({1, 1});
        readArea({1, 1});
      }
      if (org) scanOrg({1, 1});
      break;
    case SearchMode::Organization:  // organization names only; area records have none
      if (org) {
        scanOrg({2, 2});
        readOrg({2, 2});
      }
      break;
    default:  // the code modes: codes have no variants
      if (area) ScanCode(a, a.Text(), kAreaRecordLines, q, Results_);
      if (org) ScanCode(o, o.Text(), kOrgRecordLines, q, Results_);
      break;
  }
  cp932::SortLines(Results_);
  return SearchResult::Ok;
}

}  // namespace brevanto
