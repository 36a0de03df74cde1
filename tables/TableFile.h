// Opening a table file by its content: an .xlsx workbook (a zip archive),
// else text, separated by tabs or commas as its name (.tsv, .csv) or else
// its first line says. "-" is standard input (text only).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tables/ByteSource.h"
#include "tables/TableRow.h"

namespace brevanto::tables {

struct SheetLayout;

enum class TableKind { Csv, Tsv, Xlsx, Ods };

struct OpenedTable {
  std::unique_ptr<TableReader> reader;
  TableKind kind = TableKind::Csv;
  std::string sheet;  // the sheet read, for a workbook
  // For an .xlsx workbook: what the reader learns of its sheet, for the
  // editor that writes the rows read back into it (OutputOptions).
  std::shared_ptr<const SheetLayout> layout;
};

// Throws TableError (an empty file, not a table), StoreError (cannot be read).
OpenedTable OpenTable(const std::string& path, const std::string& sheet = {});
// The sheets of a workbook (.xlsx or .ods) that are not hidden, in order.
// Throws TableError, StoreError.
std::vector<std::string> VisibleSheets(const std::string& path, TableKind kind);

// The same for bytes already read (standard input, read once so that a
// table can be read again): `source` is taken as text, or refused when it
// is a workbook.
OpenedTable OpenTextTable(ByteSource source);

}  // namespace brevanto::tables
