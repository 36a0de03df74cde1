// Deciding what kind of table a file is.
#include "tables/TableFile.h"

#include "tables/OdsTable.h"
#include "tables/TableError.h"
#include "tables/TextTable.h"
#include "tables/XlsxReader.h"

namespace brevanto::tables {

namespace {

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (auto& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

}  // namespace

namespace {

OpenedTable Open(ByteSource source, const std::string& path, const std::string& sheet) {
  const bool standardInput = path.empty();
  std::string first(source.Read());
  source.Rewind();
  // Unicode text (UTF-16 with a byte-order mark): read as UTF-8 from here on.
  if (bool bigEndian = false; ByteSource::HasUtf16Mark(first, bigEndian)) {
    source.DecodeUtf16(bigEndian);
    first = std::string(source.Read());
    source.Rewind();
  }
  if (first.empty()) throw TableError(source.Name(), 0, "the file is empty");
  OpenedTable table;
  if (StartsLikeZip(first)) {
    if (standardInput) throw TableError(source.Name(), 0, "an .xlsx workbook must be named as a file, not given on standard input");
    if (IsOdsDocument(path)) {
      table.kind = TableKind::Ods;
      table.reader = ReadOdsTable(path, sheet, &table.sheet);
      return table;
    }
    table.kind = TableKind::Xlsx;
    table.reader = ReadXlsxTable(path, sheet, &table.sheet, &table.layout);
    return table;
  }
  const std::string ext = standardInput ? std::string() : LowerExtension(path);
  if (ext == "xlsx" || ext == "xlsm")
    throw TableError(source.Name(), 0, "not an .xlsx workbook (it is not a zip archive)");
  if (ext == "ods") throw TableError(source.Name(), 0, "not an .ods document (it is not a zip archive)");
  if (!sheet.empty()) throw TableError(source.Name(), 0, "--sheet is for .xlsx workbooks; this is a text table");
  const char separator = ext == "tsv" || ext == "tab" ? '\t' : ext == "csv" ? ',' : GuessSeparator(first);
  table.kind = separator == '\t' ? TableKind::Tsv : TableKind::Csv;
  table.reader = ReadTextTable(std::move(source), separator);
  return table;
}

}  // namespace

OpenedTable OpenTable(const std::string& path, const std::string& sheet) {
  if (path == "-") return Open(ByteSource::StandardInput(), std::string(), sheet);
  return Open(ByteSource::File(path), path, sheet);
}

std::vector<std::string> VisibleSheets(const std::string& path, TableKind kind) {
  if (kind == TableKind::Ods) return OdsVisibleSheets(path);
  if (kind == TableKind::Xlsx) return XlsxVisibleSheets(path);
  return {};
}

OpenedTable OpenTextTable(ByteSource source) { return Open(std::move(source), std::string(), std::string()); }

}  // namespace brevanto::tables
