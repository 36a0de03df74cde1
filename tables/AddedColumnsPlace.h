// Where the columns the filler adds go on a sheet (.xlsx and .ods alike):
// right of the last column holding a value, a style alone not counting, and
// never inside a merged range, so that they show and nothing is covered.
#pragma once

#include <cstddef>
#include <vector>

namespace brevanto::tables {

// A merged range of cells: columns from 0, rows from 1, both inclusive.
struct MergedRange {
  size_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
};

// Parses "D1:F1" (a single cell "D1" is no merge): false when it is not a range.
bool ParseMergedRange(const char* ref, MergedRange& range);

// The first added column: `afterValues` (the column right of the last
// value), moved right past each merge that would cover one of the `count`
// added columns in the rows from `firstRow` on (the rows that get cells; a
// merged title above the header is no obstacle).
size_t AddedColumnsStart(size_t afterValues, size_t count, size_t firstRow, const std::vector<MergedRange>& merges);

}  // namespace brevanto::tables
