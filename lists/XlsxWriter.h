// Writing a filled table as an .xlsx workbook (libxlsxwriter, rows written
// as they come, in its constant-memory mode).
#pragma once

#include <memory>
#include <string>

#include "lists/TableWriter.h"

namespace brevanto::lists {

std::unique_ptr<TableWriter> CreateXlsxWriter(const OutputOptions& outputOptions, const std::string& path,
                                              TextEncoding inputEncoding);

}  // namespace brevanto::lists
