// Reading one sheet of an .xlsx workbook as a table: cell values as the
// sheet shows them (shared and inline strings; a number through its number
// format: a code of format 000-0000 with its zeros, a date as a date;
// other numbers as the file writes them), the rows streamed from the
// sheet's XML through expat. The parts read whole are held to the
// import's limits on what an entry may claim; the sheet to what is kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tables/TableRow.h"

namespace brevanto::tables {

struct SheetLayout;

// True when the file's first bytes are a zip archive's.
bool StartsLikeZip(const std::string& firstBytes);

// Opens `path`'s sheet named `sheet` (when empty, the sheet the workbook
// opens on, never a hidden one); `chosen` gets its name, `layout` what the
// reader learns of the sheet's XML as it reads (complete once it has read
// the last row). Throws TableError when the file is not a workbook, its
// sheet is missing or broken, or it holds more than the limits allow;
// StoreError when it cannot be read.
std::unique_ptr<TableReader> ReadXlsxTable(const std::string& path, const std::string& sheet,
                                           std::string* chosen = nullptr,
                                           std::shared_ptr<const SheetLayout>* layout = nullptr);

// The sheets' names in workbook order.
std::vector<std::string> XlsxSheetNames(const std::string& path);
// Those of the sheets that are not hidden.
std::vector<std::string> XlsxVisibleSheets(const std::string& path);

}  // namespace brevanto::tables
