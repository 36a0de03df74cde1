// Writing a filled table as an .xlsx workbook: the list's own workbook
// edited (XlsxEditor.h) when `sourceWorkbook` names it, else a workbook of
// one sheet made here, its rows written as they come.
#pragma once

#include <memory>
#include <string>

#include "tables/TableWriter.h"

namespace brevanto::tables {

std::unique_ptr<TableWriter> CreateXlsxWriter(const OutputOptions& outputOptions, const std::string& path,
                                              TextEncoding inputEncoding);

}  // namespace brevanto::tables
