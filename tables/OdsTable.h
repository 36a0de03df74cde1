// An OpenDocument spreadsheet (.ods) as a list: one table of content.xml
// read as a stream, its cells as the document shows them (the text of
// their paragraphs); and filled in place: content.xml copied with the added
// cells at the end of the rows written, every other entry of the package
// copied as it was (the mimetype first, stored).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tables/TableRow.h"
#include "tables/TableWriter.h"

namespace brevanto::tables {

// True when `path` (a zip archive) is an OpenDocument spreadsheet.
bool IsOdsDocument(const std::string& path);

// Opens `path`'s table named `sheet` (when empty, the one the document
// opens on, never a hidden one); `chosen` gets its name. Throws TableError,
// StoreError.
std::unique_ptr<TableReader> ReadOdsTable(const std::string& path, const std::string& sheet, std::string* chosen);

// The names of the document's tables that are not hidden, in order.
std::vector<std::string> OdsVisibleSheets(const std::string& path);

// Edits `outputOptions.sourceWorkbook`'s table `outputOptions.sheetName`
// into `path`. Throws TableError, StoreError.
std::unique_ptr<TableWriter> CreateOdsEditor(const OutputOptions& outputOptions, const std::string& path);

}  // namespace brevanto::tables
