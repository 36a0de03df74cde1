// The sheet of a workbook that holds the list: the one it opens on, else,
// when that one holds no address or code column (a cover sheet; a document
// converted without a sheet to open on opens on its first), the one other
// visible sheet that does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lists/Columns.h"
#include "tables/TableFile.h"

namespace brevanto::lists {

// The visible sheets of `path` other than `except` whose first `rowsLooked`
// rows hold an address or a code column as `request` finds them, in order.
std::vector<std::string> SheetsHoldingAList(const std::string& path, tables::TableKind kind, const std::string& except,
                                            const ColumnRequest& request, size_t rowsLooked);

// The message for a workbook whose sheet `opened` holds no list while each
// of `holding` (two or more) does.
std::string SeveralSheetsMessage(const std::string& opened, const std::vector<std::string>& holding);

}  // namespace brevanto::lists
