// Reading one sheet of an .xlsx workbook as a table: cell values as text
// (shared and inline strings; numbers as the file writes them), the rows
// streamed from the sheet's XML through expat. The archive is read with
// minizip under the import's limits on what an entry may claim.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/TableRow.h"

namespace brevanto::lists {

// True when the file's first bytes are a zip archive's.
bool StartsLikeZip(const std::string& firstBytes);

// Opens `path`'s sheet named `sheet` (the first when empty). Throws
// TableError when the file is not a workbook, its sheet is missing or
// broken, or an entry claims more than the limits allow; StoreError when
// it cannot be read.
std::unique_ptr<TableReader> ReadXlsxTable(const std::string& path, const std::string& sheet);

// The sheets' names in workbook order.
std::vector<std::string> XlsxSheetNames(const std::string& path);

}  // namespace brevanto::lists
