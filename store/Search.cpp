// Search: a plain substring or code-prefix scan over the records in memory.
// Each record's lines are laid out in the list's arena as its result line
// (lines joined by single spaces, see TStringList::JoinRecords), so a text
// search is one memmem pass over the whole set; each hit is then checked
// against the field it must lie in and the character boundaries of that field.
// A search by variants runs the same scan over a folded copy of the arena,
// whose bytes stand where the originals do, and adds the original lines.
#include <cstring>

#include "Kadrel.h"
#include "Variants.h"
#include "WrittenCode.h"

namespace brevanto {

namespace {

// Which lines of a record a text match must lie within.
struct FieldRange {
  size_t firstLine;  // within the record
  size_t lastLine;
};

// True when `p` (an offset into `text`) begins a character, counting from
// the start of `text`.
bool OnBoundary(const char* text, size_t p) {
  size_t i = 0;
  while (i < p) i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == p;
}

// Appends to `out` the result line of every record of `lines` (records of
// `k` lines) whose field holds q at a character boundary of that field.
// `bytes` is what is scanned: the list's arena or a copy of it of the same
// length.
void ScanText(const TStringList& lines, std::string_view bytes, size_t k, FieldRange field, std::string_view q,
              TStringList& out) {
  const size_t records = lines.Count() / k;
  if (records == 0 || q.empty()) return;
  const char* base = bytes.data();
  const size_t end = lines.Offset((records - 1) * k + k - 1) + lines[(records - 1) * k + k - 1].size();
  size_t r = 0;
  size_t from = lines.Offset(field.firstLine);
  while (r < records && from + q.size() <= end) {
    const void* hit = memmem(base + from, end - from, q.data(), q.size());
    if (!hit) break;
    const size_t p = static_cast<const char*>(hit) - base;
    // Move to the record whose field ends after p.
    while (r < records) {
      const size_t last = r * k + field.lastLine;
      if (lines.Offset(last) + lines[last].size() > p) break;
      ++r;
    }
    if (r == records) break;
    const size_t fieldStart = lines.Offset(r * k + field.firstLine);
    const size_t lastLine = r * k + field.lastLine;
    const size_t fieldEnd = lines.Offset(lastLine) + lines[lastLine].size();
    if (p < fieldStart) {
      from = fieldStart;
      continue;
    }
    if (p + q.size() > fieldEnd) {  // no later hit in this field fits either
      ++r;
      if (r < records) from = lines.Offset(r * k + field.firstLine);
      continue;
    }
    if (!OnBoundary(base + fieldStart, p - fieldStart)) {
      from = p + 1;
      continue;
    }
    out.Add(lines.Range(r * k, r * k + k - 1));
    ++r;
    if (r < records) from = lines.Offset(r * k + field.firstLine);
  }
}

// Appends the result line of every record whose code begins with q, where q
// has the length of the prefix compared.
void ScanCode(const TStringList& lines, size_t k, std::string_view q, TStringList& out) {
  const size_t records = lines.Count() / k;
  for (size_t r = 0; r < records; ++r) {
    const std::string_view code = lines[r * k];
    if (code.size() >= q.size() && std::memcmp(code.data(), q.data(), q.size()) == 0)
      out.Add(lines.Range(r * k, r * k + k - 1));
  }
}

// The bytes a text search scans: the arena itself, or for a search by
// variants its folded copy, made the first time it is needed.
std::string_view Searched(const TStringList& lines, std::string& folded, SearchMatching matching) {
  if (matching == SearchMatching::Exact) return lines.Arena();
  if (folded.size() != lines.Arena().size()) FoldVariants(lines.Arena(), folded);
  return folded;
}

}  // namespace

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
  if (!codeMode && matching == SearchMatching::Variants) q = FoldVariants(q);

  Results_.Clear();
  const bool area = (scopeBits & NumberOf(SearchScope::Area)) != 0;
  const bool org = (scopeBits & NumberOf(SearchScope::Organization)) != 0;
  auto scanArea = [&](FieldRange field) {
    ScanText(AreaLines_, Searched(AreaLines_, AreaFolded_, matching), 2, field, q, Results_);
  };
  auto scanOrg = [&](FieldRange field) {
    ScanText(OrgLines_, Searched(OrgLines_, OrgFolded_, matching), 3, field, q, Results_);
  };
  switch (mode) {
    case SearchMode::All:
      if (area) scanArea({0, 1});
      if (org) scanOrg({0, 2});
      break;
    case SearchMode::Address:
      if (area) scanArea({1, 1});
      if (org) scanOrg({1, 1});
      break;
    case SearchMode::Organization:  // organization names only; area records have none
      if (org) scanOrg({2, 2});
      break;
    default:
      if (area) ScanCode(AreaLines_, 2, q, Results_);
      if (org) ScanCode(OrgLines_, 3, q, Results_);
      break;
  }
  SortLines(Results_);
  return SearchResult::Ok;
}

}  // namespace brevanto
