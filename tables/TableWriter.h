// Writing a filled table: text (comma- or tab-separated, CR LF, quoted as
// RFC 4180 where a field needs it) in UTF-8 with a byte-order mark or in
// CP932, or an .xlsx workbook (the list's own workbook edited, when it
// was one). Every writer writes to
// a temporary file that becomes the output only on Commit.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/SafeOutput.h"
#include "tables/TableRow.h"

namespace brevanto::tables {

struct SheetLayout;

struct OutputOptions {
  bool xlsx = false;
  bool ods = false;  // an .ods document: only its own, edited (sourceWorkbook)
  char separator = ',';
  TextEncoding encoding = TextEncoding::Utf8Bom;  // text only: Utf8Bom, Cp932, Utf16Le or Utf16Be
  std::string sheetName = "Sheet1";                // xlsx only
  // xlsx: the workbook the list was read from: it is written again with
  // the added columns on its sheet `sheetName`, every other part as it was.
  std::string sourceWorkbook;
  // xlsx: what the reader of `sourceWorkbook`'s sheet learnt of it, when
  // the rows written are that reader's: the sheet is then not parsed again.
  std::shared_ptr<const SheetLayout> sheetLayout;
  std::vector<size_t> textColumns;                 // xlsx: columns written as text cells (codes)
  OutputFileOptions file;                          // the file's mode, its temporary file's owner
};

// A CP932 output met a character that CP932 cannot hold: the caller
// starts again in UTF-8 (the temporary file is gone).
class NeedsUnicode : public std::runtime_error {
 public:
  NeedsUnicode() : std::runtime_error("a character CP932 cannot hold") {}
};

class TableWriter {
 public:
  virtual ~TableWriter() = default;
  // `row`'s own fields (in `inputEncoding`), padded with empty fields to
  // `width`, then `added` (UTF-8).
  virtual void WriteRow(const TableRow& row, size_t width, const std::vector<std::string>& added) = 0;
  // Puts the output in place. Throws StoreError.
  virtual void Commit() = 0;
};

// `path` "-" writes text to standard output. Throws StoreError when the
// output cannot be made, std::invalid_argument for a workbook to stdout.
std::unique_ptr<TableWriter> CreateWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding inputEncoding);

}  // namespace brevanto::tables
