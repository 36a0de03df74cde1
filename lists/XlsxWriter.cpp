// The .xlsx writer. The workbook is written to a temporary file beside
// the output, which becomes the output only once libxlsxwriter has closed
// it without an error.
#include "lists/XlsxWriter.h"

#include <stdexcept>

#ifndef BREVANTO_NO_XLSX_WRITER

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "files/StoreError.h"
#include "lists/SafeOutput.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

// An .xlsx cell holds at most this many characters.
constexpr size_t kMaxCellChars = 32767;

// Counts UTF-16 code units from UTF-8 bytes. Each byte that is not a continuation byte (10xxxxxx)
// starts a character, and a lead byte of 0xF0 or above starts a four-byte sequence that needs a
// surrogate pair. For example "a€😀" is 1+3+4 bytes and gives 1+1+2 = 4.
size_t Utf16Length(const std::string& utf8) {
  size_t n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Streams table rows into a single worksheet. The workbook lives in SafeOutput's temporary file
// until Commit closes it without an error.
class XlsxTableWriter : public TableWriter {
 public:
  XlsxTableWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding input)
      : out_(path, outputOptions.file), input_(input), textColumns_(outputOptions.textColumns) {
    if (path == "-") throw std::invalid_argument("an .xlsx workbook cannot be written to standard output");
    const std::string& tmp = out_.TemporaryPath();
    const size_t slash = tmp.rfind('/');
    // Constant-memory mode keeps its own temporary files in tmpdir. They go beside the output:
    // "out/x.tmp" gives "out", and a path without a slash gives ".".
    tmpdir_ = slash == std::string::npos ? "." : tmp.substr(0, slash);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // tmpdir_ is a member so that this pointer stays valid for as long as the workbook uses it.
    options.tmpdir = tmpdir_.data();
    options.use_zip64 = LXW_TRUE;
    book_ = workbook_new_opt(tmp.c_str(), &options);
    if (!book_) throw StoreError(StoreErrorKind::Create, path, 0, 0, "libxlsxwriter could not start the workbook");
    std::string name = outputOptions.sheetName.empty() ? "Sheet1" : outputOptions.sheetName;
    // A sheet name that libxlsxwriter refuses falls back to "Sheet1" instead of failing the write.
    if (workbook_validate_sheet_name(book_, name.c_str()) != LXW_NO_ERROR) name = "Sheet1";
    sheet_ = workbook_add_worksheet(book_, name.c_str());
    text_ = workbook_add_format(book_);
    // "@" is the text number format, used for textColumns and for the added fields.
    format_set_num_format(text_, "@");
  }
  ~XlsxTableWriter() override {
    // Never committed (an error, a save cancelled): the workbook is freed
    // without being assembled, at once, and SafeOutput removes the
    // temporary file. Closing it would first build the whole workbook.
    if (book_) lxw_workbook_free(book_);
  }

  void WriteRow(const TableRow& row, size_t width, const std::vector<std::string>& added) override {
    // row_ counts the rows already written. Checking it first keeps every row index below
    // LXW_ROW_MAX.
    if (row_ >= LXW_ROW_MAX)
      throw StoreError(StoreErrorKind::TooLarge, out_.Path(), 0, 0,
                       "more rows than an .xlsx sheet holds (" + std::to_string(LXW_ROW_MAX) + ")");
    // At least `width` columns are walked, so added fields start at the same column even after a
    // short row. Missing or empty fields leave a blank cell but still advance col.
    const size_t own = std::max(row.fields.size(), width);
    lxw_col_t col = 0;
    for (size_t i = 0; i < own; ++i, ++col) {
      if (i >= row.fields.size() || row.fields[i].empty()) continue;
      const bool text = std::find(textColumns_.begin(), textColumns_.end(), i) != textColumns_.end();
      if (row.IsNumeric(i)) {
        char* end = nullptr;
        const double v = std::strtod(row.fields[i].c_str(), &end);
        // A numeric field becomes a number only when strtod consumes all of it. "12abc" stops at
        // 'a' and is written as a string instead.
        if (end && *end == '\0') {
          Check(worksheet_write_number(sheet_, row_, col, v, nullptr));
          continue;
        }
      }
      // Cp932 fields are converted, because libxlsxwriter takes UTF-8. Added fields are passed as
      // they are.
      Put(col, input_ == TextEncoding::Cp932 ? Cp932ToUtf8(row.fields[i]) : row.fields[i], text);
    }
    for (size_t i = 0; i < added.size(); ++i, ++col)
      if (!added[i].empty()) Put(col, added[i], true);
    ++row_;
  }

  void Commit() override {
    lxw_workbook* book = book_;
    // book_ is cleared before closing, so the destructor never frees a workbook that
    // workbook_close has already handled, whether it succeeded or not.
    book_ = nullptr;
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
      throw StoreError(StoreErrorKind::Write, out_.Path(), 0, 0, std::string("libxlsxwriter: ") + lxw_strerror(err));
    out_.Commit();
  }

 private:
  void Put(lxw_col_t col, const std::string& utf8, bool text) {
    // The cell limit counts UTF-16 units, not bytes: a field of 32767 three-byte characters fits.
    if (Utf16Length(utf8) > kMaxCellChars)
      throw StoreError(StoreErrorKind::TooLarge, out_.Path(), 0, 0,
                       "a field of row " + std::to_string(row_ + 1) + " is longer than an .xlsx cell holds");
    Check(worksheet_write_string(sheet_, row_, col, utf8.c_str(), text ? text_ : nullptr));
  }
  void Check(lxw_error err) {
    if (err != LXW_NO_ERROR)
      throw StoreError(StoreErrorKind::Write, out_.Path(), 0, 0, std::string("libxlsxwriter: ") + lxw_strerror(err));
  }

  SafeOutput out_;
  TextEncoding input_;
  std::vector<size_t> textColumns_;
  std::string tmpdir_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* text_ = nullptr;
  lxw_row_t row_ = 0;
};

}  // namespace

std::unique_ptr<TableWriter> CreateXlsxWriter(const OutputOptions& outputOptions, const std::string& path,
                                              TextEncoding inputEncoding) {
  return std::make_unique<XlsxTableWriter>(outputOptions, path, inputEncoding);
}

}  // namespace brevanto::lists

#else

namespace brevanto::lists {

// Built without libxlsxwriter, every request for an .xlsx writer throws.
std::unique_ptr<TableWriter> CreateXlsxWriter(const OutputOptions&, const std::string&, TextEncoding) {
  throw std::invalid_argument(
      "this brevanto-cli was linked statically, without libxlsxwriter: it reads .xlsx workbooks but writes CSV or "
      "TSV (--format csv)");
}

}  // namespace brevanto::lists

#endif
