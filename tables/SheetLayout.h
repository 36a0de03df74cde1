// What the reader of a workbook's sheet learns of the sheet's XML while it
// reads the rows, for the editor that writes the same sheet with the added
// columns: where the elements the editor changes lie, and how far the
// sheet's cells reach. The sheet is then parsed once for the columns, the
// rows and the edit; the editor copies its bytes with the insertions at
// these places (XlsxEditor.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/AddedColumnsPlace.h"

namespace brevanto::tables {

struct SheetLayout {
  // A start tag the editor may rewrite: where it lies, and its attributes
  // (name, value, name, value...).
  struct Tag {
    uint64_t offset = 0;
    size_t length = 0;
    std::vector<std::string> attributes;
  };

  std::string path, entry;  // the workbook and its sheet's part
  uint32_t crc = 0;         // the part's CRC-32 and size, as the archive gives them
  uint64_t size = 0;
  Tag worksheet;  // the root, whose name gives the prefix of the added elements
  std::vector<Tag> dimensions, autoFilters;
  std::vector<uint64_t> colsEnds;         // </cols>: the added columns' widths go before
  std::vector<uint64_t> sheetDataStarts;  // <sheetData> with no <cols> before it
  size_t colsEnd = 0;                     // the last column a <col> sets, from 1
  long lastColumn = -1;                   // the rightmost cell, from 0
  long lastValueColumn = -1;              // the rightmost cell with a value (or a formula)
  std::vector<MergedRange> merges;        // the sheet's merged ranges
  bool manyMerges = false;                // more of them than are kept
  size_t lastRow = 0;                     // the last row, from 1
  bool complete = false;                  // the reader reached the end of the sheet
  bool overflow = false;                  // more such elements than are kept: of no use
};

}  // namespace brevanto::tables
