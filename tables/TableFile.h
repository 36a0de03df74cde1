// Opening a table file by its content: an .xlsx workbook (a zip archive),
// else text, separated by tabs or commas as its name (.tsv, .csv) or else
// its first line says. "-" is standard input (text only).
#pragma once

#include <memory>
#include <string>

#include "tables/ByteSource.h"
#include "tables/TableRow.h"

namespace brevanto::tables {

enum class TableKind { Csv, Tsv, Xlsx, Ods };

struct OpenedTable {
  std::unique_ptr<TableReader> reader;
  TableKind kind = TableKind::Csv;
  std::string sheet;  // the sheet read, for a workbook
};

// Throws TableError (an empty file, not a table), StoreError (cannot be read).
OpenedTable OpenTable(const std::string& path, const std::string& sheet = {});
// The same for bytes already read (standard input, read once so that a
// table can be read again): `source` is taken as text, or refused when it
// is a workbook.
OpenedTable OpenTextTable(ByteSource source);

}  // namespace brevanto::tables
