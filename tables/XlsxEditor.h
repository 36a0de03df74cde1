// Filling a workbook in place: the package copied entry by entry with its
// compressed bytes untouched, but for the filled sheet, whose XML is copied
// byte for byte with the added cells put at the end of each row written
// (inline strings, so that the shared strings stay as they were; the
// header's take the style of the header row), their columns given widths,
// and the sheet's dimension and autoFilter widened over them.
#pragma once

#include <memory>
#include <string>

#include "tables/TableWriter.h"

namespace brevanto::tables {

// Edits `outputOptions.sourceWorkbook`'s sheet `outputOptions.sheetName`
// into `path`. Throws TableError (the workbook cannot be edited),
// StoreError (the output cannot be made).
std::unique_ptr<TableWriter> CreateXlsxEditor(const OutputOptions& outputOptions, const std::string& path);

// The extension a filled copy of the workbook `path` must have: "xlsm"
// when it holds macros (its workbook part says so; the copy keeps them and
// that declaration), else "xlsx". Throws TableError, StoreError.
std::string EditedWorkbookExtension(const std::string& path);

}  // namespace brevanto::tables
