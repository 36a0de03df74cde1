// One row of a table file and what the readers have in common: the fields
// as the file holds them, and where the row began, for messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace brevanto::tables {

// How a table's text is encoded. The fields of a row are kept in it byte
// for byte, so that what is written back in the same encoding is exactly
// what was read.
enum class TextEncoding {
  Utf8,     // UTF-8 without a byte-order mark (plain ASCII too)
  Utf8Bom,  // UTF-8 after a byte-order mark
  Cp932,    // as spreadsheet programs save "CSV" on Japanese Windows
  // UTF-16 after a byte-order mark, as spreadsheet programs save "Unicode
  // text": read as UTF-8 (the fields are UTF-8) and written back in UTF-16.
  Utf16Le,
  Utf16Be,
};

inline bool IsUtf16Encoding(TextEncoding e) { return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be; }

inline bool IsUtf8Encoding(TextEncoding e) { return e != TextEncoding::Cp932; }

struct TableRow {
  std::vector<std::string> fields;
  // For a workbook's cells: which fields were numbers (a postal code typed
  // into a spreadsheet becomes one and loses its leading zeros).
  std::vector<bool> numeric;
  size_t line = 0;  // the line (of a text file) or row (of a sheet) it began on, from 1
  // A row of a workbook's sheet: where its end tag lies in the sheet's
  // XML, and the style an added cell takes when the row is the header; for
  // the editor of the same sheet (SheetLayout.h).
  uint64_t sheetEnd = 0;
  std::string sheetStyle;

  bool IsBlank() const {
    for (const auto& f : fields)
      if (!f.empty()) return false;
    return true;
  }
  bool IsNumeric(size_t i) const { return i < numeric.size() && numeric[i]; }
};

// A table read row by row. Rows asked for ahead (Peek) are kept and handed
// out again by Next, so that the columns can be found from the first rows
// without reading the whole file.
class TableReader {
 public:
  virtual ~TableReader() = default;

  // The next row; false at the end. Throws TableError on a fault of the
  // file (naming the line) and StoreError when it cannot be read.
  bool Next(TableRow& row) {
    if (!ahead_.empty()) {
      row = std::move(ahead_.front());
      ahead_.pop_front();
      return true;
    }
    return ReadRow(row);
  }
  // The first `count` rows still to come (fewer at the end of the table).
  const std::deque<TableRow>& Peek(size_t count) {
    while (ahead_.size() < count) {
      TableRow row;
      if (!ReadRow(row)) break;
      ahead_.push_back(std::move(row));
    }
    return ahead_;
  }

  virtual TextEncoding Encoding() const = 0;
  // The file, for messages.
  virtual const std::string& Name() const = 0;
  // False where a row may rightly have fewer fields than the first (a
  // sheet leaves out the empty cells at the end of a row): only a text
  // table's rows are ragged.
  virtual bool RowsHaveOneWidth() const { return true; }
  // The row (from 1) that the file itself marks as the header, such as a
  // workbook's autoFilter or table range; 0 when it marks none.
  virtual size_t HeaderRowHint() const { return 0; }
  // How far the reading is, from 0 to 1, for a progress bar.
  virtual double Progress() const = 0;

 protected:
  virtual bool ReadRow(TableRow& row) = 0;

 private:
  std::deque<TableRow> ahead_;
};

}  // namespace brevanto::tables
