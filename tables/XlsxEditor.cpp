// The workbook editor. The sheet is parsed as a stream (expat) only to
// learn where its rows end; what is written is the original bytes, with
// the new cells inserted at those places. The parser is suspended at each
// row until the filler has said what that row gets, so that nothing but
// the row under way is held.
#include "tables/XlsxEditor.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "files/StoreError.h"
#include "tables/SafeOutput.h"
#include "tables/TableError.h"
#include "tables/XlsxBook.h"
#include "tables/XmlPartEditor.h"
#include "tables/XmlStream.h"

namespace brevanto::tables {

namespace {

// The added columns' widths in characters: the verdict, the code, the
// address, the note, then the split address's parts.
constexpr double kAddedWidths[] = {10, 12, 40, 40, 10, 14, 18, 24};

struct RangeRef {
  std::string first;  // "A3"
  size_t lastColumn = 0, lastRow = 0, firstRow = 0;
  bool ok = false;
};

RangeRef ParseRange(const char* ref) {
  RangeRef r;
  if (!ref) return r;
  const char* colon = std::strchr(ref, ':');
  r.first = colon ? std::string(ref, static_cast<size_t>(colon - ref)) : std::string(ref);
  const char* last = colon ? colon + 1 : ref;
  const long c = ColumnOf(last);
  size_t i = 0;
  while (r.first.size() > i && r.first[i] >= 'A' && r.first[i] <= 'Z') ++i;
  r.firstRow = std::strtoul(r.first.c_str() + i, nullptr, 10);
  const char* digits = last;
  while (*digits >= 'A' && *digits <= 'Z') ++digits;
  r.lastRow = std::strtoul(digits, nullptr, 10);
  r.ok = c >= 0 && r.lastRow > 0 && r.firstRow > 0;
  r.lastColumn = c >= 0 ? static_cast<size_t>(c) : 0;
  return r;
}

// The widest cell and the last row of a sheet, read ahead: the added
// columns go right of every cell.
struct SheetExtent {
  long lastColumn = -1;
  size_t lastRow = 0;
};

SheetExtent MeasureSheet(const std::string& path, const std::string& entry) {
  ZipReader book(path);
  SheetExtent extent;
  size_t row = 0;
  long next = 0;
  XmlStream xml(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "row") == 0) {
          const char* r = XmlAttribute(a, "r");
          row = r ? std::strtoul(r, nullptr, 10) : row + 1;
          extent.lastRow = std::max(extent.lastRow, row);
          next = 0;
        } else if (std::strcmp(el, "c") == 0) {
          const char* r = XmlAttribute(a, "r");
          const long col = r ? ColumnOf(r) : next;
          if (col < 0) throw TableError(path, 0, entry + ": a cell out of place in row " + std::to_string(row));
          next = col + 1;
          extent.lastColumn = std::max(extent.lastColumn, col);
        }
      },
      [](const char*) {}, [](const char*, int) {});
  book.Open(entry, EntryUse::Stream);
  for (std::string_view piece = book.Read();; piece = book.Read()) {
    xml.Feed(piece, piece.empty(), path, entry);
    if (piece.empty()) break;
  }
  book.Close();
  return extent;
}

struct RowEdit {
  size_t line;
  std::vector<std::string> added;
};

class XlsxEditor : public TableWriter {
 public:
  XlsxEditor(const OutputOptions& options, const std::string& path)
      : source_(options.sourceWorkbook),
        out_(path, options.file),
        copier_(source_),
        sheetReader_(source_),
        zip_(out_.TemporaryPath()),
        sheet_(
            sheetReader_, zip_, [this](const char* el, const XML_Char** a) { Start(el, a); },
            [this](const char* el) { End(el); }) {
    if (path == "-") throw std::invalid_argument("an .xlsx workbook cannot be written to standard output");
    const BookInfo info = ReadBookInfo(copier_);
    entry_ = ChooseSheet(info, source_, options.sheetName).entry;
    extent_ = MeasureSheet(source_, entry_);
    firstNew_ = static_cast<size_t>(extent_.lastColumn + 1);
    entries_ = copier_.Entries();
    // The entries before the sheet are copied now, the rest at the end:
    // the archive keeps its order.
    for (; next_ < entries_.size() && entries_[next_] != entry_; ++next_) zip_.CopyRaw(copier_, entries_[next_]);
    ++next_;
    sheet_.Open(entry_);
  }

  void WriteRow(const TableRow& row, size_t, const std::vector<std::string>& added) override {
    // A row above the table (a title) gets nothing and stays as it was; the
    // sheet is read on only once the added columns' count is known.
    if (added.empty()) return;
    if (count_ == 0) {
      count_ = added.size();
      if (firstNew_ + count_ > kMaxSheetColumns)
        throw TableError(source_, 0,
                         entry_ + ": no room for the added columns right of column " + ColumnName(firstNew_ - 1));
    }
    if (!headerLine_) headerLine_ = row.line;
    if (std::any_of(added.begin(), added.end(), [](const std::string& a) { return !a.empty(); }))
      edits_.push_back({row.line, added});
    Pump();
  }

  void Commit() override {
    finishing_ = true;
    Pump();
    sheet_.Finish();
    for (; next_ < entries_.size(); ++next_) zip_.CopyRaw(copier_, entries_[next_]);
    zip_.Close();
    out_.Commit();
  }

 private:
  // Parses on until the sheet reaches a row the filler has not yet
  // written (the parser suspended there), or its end.
  void Pump() {
    sheet_.Pump([this] { return finishing_ || !edits_.empty(); });
  }

  // The start tag of the event, its attribute `name` set to `value`.
  std::string Rewritten(const XML_Char** a, const char* name, const std::string& value) {
    const std::string_view tag = sheet_.Bytes(sheet_.EventOffset(), sheet_.EventLength());
    const size_t nameEnd = tag.find_first_of(" \t\r\n/>", 1);
    std::string out = "<" + std::string(tag.substr(1, nameEnd - 1));
    bool set = false;
    for (size_t i = 0; a[i]; i += 2) {
      const bool mine = std::strcmp(a[i], name) == 0;
      set = set || mine;
      out += " " + std::string(a[i]) + "=\"" + EscapedXml(mine ? value : std::string(a[i + 1])) + "\"";
    }
    if (!set) out += " " + std::string(name) + "=\"" + EscapedXml(value) + "\"";
    out += tag.size() >= 2 && tag[tag.size() - 2] == '/' ? "/>" : ">";
    return out;
  }
  void Replace(const std::string& tag) { sheet_.Replace(sheet_.EventOffset(), sheet_.EventLength(), tag); }

  size_t LastNewColumn() const { return firstNew_ + count_ - 1; }

  void Start(const char* el, const XML_Char** a) {
    // What lies before a start tag is final: only the tag itself may
    // change (and a row's, when it is written "<row .../>").
    sheet_.Emit(sheet_.EventOffset());
    if (std::strcmp(el, "worksheet") == 0) {
      // What is added is named as the sheet names its elements ("x:worksheet": "x:c").
      const std::string_view tag = sheet_.Bytes(sheet_.EventOffset(), sheet_.EventLength());
      const std::string_view name = tag.substr(1, tag.find_first_of(" \t\r\n/>", 1) - 1);
      const size_t colon = name.find(':');
      prefix_ = colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
    } else if (std::strcmp(el, "row") == 0) {
      const char* r = XmlAttribute(a, "r");
      row_ = r ? std::strtoul(r, nullptr, 10) : row_ + 1;
      rowStart_ = sheet_.EventOffset();
      rowTagLength_ = sheet_.EventLength();
      const char* s = XmlAttribute(a, "s");
      const char* custom = XmlAttribute(a, "customFormat");
      rowStyle_ = s && custom && (std::strcmp(custom, "1") == 0 || std::strcmp(custom, "true") == 0) ? s : "";
      cellStyle_.clear();
      // Stops here until the filler has written this row (or the rows
      // after it), so that what the row gets is known at its end.
      if (edits_.empty() && !finishing_) sheet_.Suspend();
    } else if (std::strcmp(el, "c") == 0) {
      const char* s = XmlAttribute(a, "s");
      cellStyle_ = s ? s : "";
    } else if (std::strcmp(el, "dimension") == 0) {
      const RangeRef r = ParseRange(XmlAttribute(a, "ref"));
      if (r.ok && count_)
        Replace(Rewritten(a, "ref",
                          r.first + ":" + ColumnName(std::max(r.lastColumn, LastNewColumn())) +
                              std::to_string(std::max(r.lastRow, extent_.lastRow))));
    } else if (std::strcmp(el, "cols") == 0) {
      sawCols_ = true;
    } else if (std::strcmp(el, "col") == 0) {
      const char* max = XmlAttribute(a, "max");
      if (max) colsEnd_ = std::max<size_t>(colsEnd_, std::strtoul(max, nullptr, 10));
    } else if (std::strcmp(el, "sheetData") == 0) {
      if (!sawCols_ && count_) {
        sheet_.Insert("<" + prefix_ + "cols>" + NewCols() + "</" + prefix_ + "cols>");
      }
    } else if (std::strcmp(el, "autoFilter") == 0) {
      // A filter over the table (to its last column) takes in the added columns.
      const RangeRef r = ParseRange(XmlAttribute(a, "ref"));
      if (r.ok && count_ && r.lastColumn + 1 == firstNew_)
        Replace(Rewritten(a, "ref", r.first + ":" + ColumnName(LastNewColumn()) + std::to_string(r.lastRow)));
    }
  }

  void End(const char* el) {
    if (std::strcmp(el, "row") == 0) {
      while (!edits_.empty() && edits_.front().line < row_) edits_.pop_front();  // never in the sheet
      if (edits_.empty() || edits_.front().line != row_) return;
      const std::string cells = NewCells(edits_.front());
      edits_.pop_front();
      if (sheet_.EventLength() == 0) {
        // <row .../>: opened, given its cells and closed.
        const std::string_view tag = sheet_.Bytes(rowStart_, rowTagLength_);
        sheet_.Replace(rowStart_, rowTagLength_, std::string(tag.substr(0, tag.rfind('/'))) + ">" + cells + "</row>");
      } else {
        sheet_.Emit(sheet_.EventOffset());
        sheet_.Insert(cells);
      }
    } else if (std::strcmp(el, "cols") == 0 && sheet_.EventLength() != 0 && count_) {
      sheet_.Emit(sheet_.EventOffset());
      sheet_.Insert(NewCols());
    }
  }

  std::string NewCols() const {
    std::string cols;
    for (size_t i = 0; i < count_; ++i) {
      const size_t number = firstNew_ + i + 1;
      if (number <= colsEnd_) continue;  // a column the sheet already sets
      const double width = i < std::size(kAddedWidths) ? kAddedWidths[i] : 12;
      cols += "<" + prefix_ + "col min=\"" + std::to_string(number) + "\" max=\"" + std::to_string(number) +
              "\" width=\"" + std::to_string(static_cast<int>(width)) + "\" customWidth=\"1\"/>";
    }
    return cols;
  }

  std::string NewCells(const RowEdit& edit) const {
    // The header's cells look like the header row's last cell.
    const std::string& style = cellStyle_.empty() ? rowStyle_ : cellStyle_;
    const bool header = edit.line == headerLine_ && !style.empty();
    std::string cells;
    for (size_t i = 0; i < edit.added.size(); ++i) {
      if (edit.added[i].empty()) continue;
      const std::string& p = prefix_;
      cells += "<" + p + "c r=\"" + ColumnName(firstNew_ + i) + std::to_string(edit.line) + "\"" +
               (header ? " s=\"" + EscapedXml(style) + "\"" : std::string()) + " t=\"inlineStr\"><" + p + "is><" + p +
               "t xml:space=\"preserve\">" + EscapedCellText(edit.added[i]) + "</" + p + "t></" + p + "is></" + p +
               "c>";
    }
    return cells;
  }

  std::string source_;
  SafeOutput out_;
  ZipReader copier_;       // the entries copied as they were
  ZipReader sheetReader_;  // the sheet, read beside them
  ZipWriter zip_;
  XmlPartEditor sheet_;
  std::string entry_;
  SheetExtent extent_;
  std::vector<std::string> entries_;
  size_t next_ = 0;
  size_t firstNew_ = 0, count_ = 0;
  size_t headerLine_ = 0;
  std::deque<RowEdit> edits_;
  size_t row_ = 0;
  uint64_t rowStart_ = 0;
  size_t rowTagLength_ = 0;
  std::string rowStyle_, cellStyle_;
  std::string prefix_;  // of the sheet's element names, "" or "x:"
  bool sawCols_ = false;
  size_t colsEnd_ = 0;
  bool finishing_ = false;
};

}  // namespace

std::unique_ptr<TableWriter> CreateXlsxEditor(const OutputOptions& outputOptions, const std::string& path) {
  return std::make_unique<XlsxEditor>(outputOptions, path);
}

}  // namespace brevanto::tables
