// The place of the added columns.
#include "tables/AddedColumnsPlace.h"

#include <cstdlib>
#include <cstring>

#include "tables/XlsxBook.h"

namespace brevanto::tables {

namespace {

// "F12" from `ref`: its column (from 0) and row (from 1); false when it is not a cell.
bool ParseCell(const char* ref, size_t& column, size_t& row) {
  const long c = ColumnOf(ref);
  if (c < 0) return false;
  while (*ref >= 'A' && *ref <= 'Z') ++ref;
  if (*ref < '1' || *ref > '9') return false;
  char* end = nullptr;
  row = std::strtoul(ref, &end, 10);
  column = static_cast<size_t>(c);
  return row > 0 && row <= kMaxSheetRows && (*end == '\0' || *end == ':');
}

}  // namespace

bool ParseMergedRange(const char* ref, MergedRange& range) {
  if (!ref) return false;
  const char* colon = std::strchr(ref, ':');
  if (!colon || !ParseCell(ref, range.firstColumn, range.firstRow) ||
      !ParseCell(colon + 1, range.lastColumn, range.lastRow))
    return false;
  return range.firstColumn <= range.lastColumn && range.firstRow <= range.lastRow;
}

size_t AddedColumnsStart(size_t afterValues, size_t count, size_t firstRow, const std::vector<MergedRange>& merges) {
  size_t start = afterValues;
  // Each move goes right of a merge, so the loop ends; a range once passed
  // is never met again.
  for (bool moved = true; moved && count;) {
    moved = false;
    for (const MergedRange& m : merges)
      if (m.lastRow >= firstRow && m.firstColumn < start + count && m.lastColumn >= start) {
        start = m.lastColumn + 1;
        moved = true;
      }
  }
  return start;
}

}  // namespace brevanto::tables
