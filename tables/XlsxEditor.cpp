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
#include "tables/AddedColumnsPlace.h"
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

// What the added columns' place depends on, read ahead: the last column
// holding a value (a cell with only a style is formatting, not data), the
// last row, the merged ranges and the column declarations.
struct SheetExtent {
  long lastValueColumn = -1;
  size_t lastRow = 0;
  std::vector<MergedRange> merges;
  struct Col {
    size_t min, max;  // from 1
    std::string style;
  };
  std::vector<Col> cols;
};

SheetExtent MeasureSheet(const std::string& path, const std::string& entry) {
  ZipReader book(path);
  SheetExtent extent;
  size_t row = 0;
  long next = 0, cell = -1;
  bool value = false;
  XmlStream xml(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "row") == 0) {
          const char* r = XmlAttribute(a, "r");
          row = r ? std::strtoul(r, nullptr, 10) : row + 1;
          extent.lastRow = std::max(extent.lastRow, row);
          next = 0;
        } else if (std::strcmp(el, "c") == 0) {
          const char* r = XmlAttribute(a, "r");
          cell = r ? ColumnOf(r) : next;
          if (cell < 0) throw TableError(path, 0, entry + ": a cell out of place in row " + std::to_string(row));
          next = cell + 1;
          value = false;
        } else if (std::strcmp(el, "v") == 0 || std::strcmp(el, "is") == 0 || std::strcmp(el, "f") == 0) {
          value = true;  // a formula without a result yet counts too: nothing goes over it
        } else if (std::strcmp(el, "mergeCell") == 0) {
          MergedRange m;
          if (ParseMergedRange(XmlAttribute(a, "ref"), m)) extent.merges.push_back(m);
        } else if (std::strcmp(el, "col") == 0) {
          const char* min = XmlAttribute(a, "min");
          const char* max = XmlAttribute(a, "max");
          const char* style = XmlAttribute(a, "style");
          if (min && max)
            extent.cols.push_back({std::strtoul(min, nullptr, 10), std::strtoul(max, nullptr, 10), style ? style : ""});
        }
      },
      [&](const char* el) {
        if (std::strcmp(el, "c") == 0 && value) extent.lastValueColumn = std::max(extent.lastValueColumn, cell);
      },
      [](const char*, int) {});
  book.Open(entry, EntryUse::Stream);
  for (std::string_view piece = book.Read();; piece = book.Read()) {
    xml.Feed(piece, piece.empty(), path, entry);
    if (piece.empty()) break;
  }
  book.Close();
  return extent;
}

// The start tag of a <col>, as `a` has it but for its columns.
std::string ColTag(const std::string& prefix, const XML_Char** a, size_t min, size_t max) {
  std::string out = "<" + prefix + "col";
  for (size_t i = 0; a[i]; i += 2) {
    const bool bound = std::strcmp(a[i], "min") == 0 || std::strcmp(a[i], "max") == 0;
    out += " " + std::string(a[i]) + "=\"" +
           EscapedXml(bound ? std::to_string(std::strcmp(a[i], "min") == 0 ? min : max) : std::string(a[i + 1])) + "\"";
  }
  return out + "/>";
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
      // The first row given something is the header (or the first row of
      // a list without one): the merges from there on decide the place.
      count_ = added.size();
      firstNew_ = AddedColumnsStart(static_cast<size_t>(extent_.lastValueColumn + 1), count_, row.line, extent_.merges);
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

  // True when the row under way gets cells (the filler has written it:
  // the parser waits at each row until it has).
  bool RowEdited() {
    while (!edits_.empty() && edits_.front().line < row_) edits_.pop_front();  // never in the sheet
    return !edits_.empty() && edits_.front().line == row_;
  }

  void Start(const char* el, const XML_Char** a) {
    // A cell the added ones take the place of goes out with nothing inside.
    if (dropping_) return;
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
      nextCell_ = 0;
      cellsPut_ = false;
      droppedStyles_.assign(count_, std::string());
      // Stops here until the filler has written this row (or the rows
      // after it), so that what the row gets is known at its end.
      if (edits_.empty() && !finishing_) sheet_.Suspend();
    } else if (std::strcmp(el, "c") == 0) {
      const char* r = XmlAttribute(a, "r");
      const long col = r ? ColumnOf(r) : static_cast<long>(nextCell_);
      const size_t column = col < 0 ? nextCell_ : static_cast<size_t>(col);
      nextCell_ = column + 1;
      const char* s = XmlAttribute(a, "s");
      if (column < firstNew_ || !count_) {
        cellStyle_ = s ? s : "";
        return;
      }
      // Right of the values: cells with a style alone. Those where the
      // added cells go give them their style; the added cells go before
      // the ones further right, so that the row stays in column order.
      if (cellsPut_ || !RowEdited()) return;
      if (column <= LastNewColumn()) {
        droppedStyles_[column - firstNew_] = s ? s : "";
        dropping_ = true;
        cellStart_ = sheet_.EventOffset();
        cellTagLength_ = sheet_.EventLength();
      } else {
        PutCells();
      }
    } else if (std::strcmp(el, "dimension") == 0) {
      const RangeRef r = ParseRange(XmlAttribute(a, "ref"));
      if (r.ok && count_)
        Replace(Rewritten(a, "ref",
                          r.first + ":" + ColumnName(std::max(r.lastColumn, LastNewColumn())) +
                              std::to_string(std::max(r.lastRow, extent_.lastRow))));
    } else if (std::strcmp(el, "cols") == 0) {
      sawCols_ = true;
    } else if (std::strcmp(el, "col") == 0 && count_) {
      // Columns declared over the added ones (hidden, as people hide the
      // unused ones, or narrow) are split around them: the added columns
      // get their own declarations, shown.
      const char* minText = XmlAttribute(a, "min");
      const char* maxText = XmlAttribute(a, "max");
      if (!minText || !maxText) return;
      const size_t min = std::strtoul(minText, nullptr, 10), max = std::strtoul(maxText, nullptr, 10);
      const size_t first = firstNew_ + 1, last = LastNewColumn() + 1;
      if (min > last && !colsPut_) {
        sheet_.Insert(NewCols());
        colsPut_ = true;
      }
      if (max < first || min > last) return;
      std::string tags;
      if (min < first) tags += ColTag(prefix_, a, min, first - 1);
      if (!colsPut_) tags += NewCols();
      colsPut_ = true;
      if (max > last) tags += ColTag(prefix_, a, last + 1, max);
      Replace(tags);
      colReplaced_ = true;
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
    if (std::strcmp(el, "c") == 0 && dropping_) {
      const uint64_t end =
          sheet_.EventLength() == 0 ? cellStart_ + cellTagLength_ : sheet_.EventOffset() + sheet_.EventLength();
      sheet_.Replace(cellStart_, end - cellStart_, {});
      dropping_ = false;
    } else if (std::strcmp(el, "row") == 0) {
      if (cellsPut_ || !RowEdited()) return;
      if (sheet_.EventLength() == 0) {
        // <row .../>: opened, given its cells and closed.
        const std::string cells = TakeCells();
        const std::string_view tag = sheet_.Bytes(rowStart_, rowTagLength_);
        sheet_.Replace(rowStart_, rowTagLength_, std::string(tag.substr(0, tag.rfind('/'))) + ">" + cells + "</row>");
      } else {
        PutCells();
      }
    } else if (std::strcmp(el, "col") == 0 && colReplaced_) {
      // The end tag of a <col></col> that was replaced goes too.
      if (sheet_.EventLength() != 0) sheet_.Replace(sheet_.EventOffset(), sheet_.EventLength(), {});
      colReplaced_ = false;
    } else if (std::strcmp(el, "cols") == 0 && sheet_.EventLength() != 0 && count_ && !colsPut_) {
      sheet_.Emit(sheet_.EventOffset());
      sheet_.Insert(NewCols());
      colsPut_ = true;
    }
  }

  // The row's added cells go out here.
  void PutCells() {
    sheet_.Emit(sheet_.EventOffset());
    sheet_.Insert(TakeCells());
  }
  std::string TakeCells() {
    cellsPut_ = true;
    std::string cells = NewCells(edits_.front());
    edits_.pop_front();
    return cells;
  }

  std::string NewCols() const {
    std::string cols;
    for (size_t i = 0; i < count_; ++i) {
      const size_t number = firstNew_ + i + 1;
      const double width = i < std::size(kAddedWidths) ? kAddedWidths[i] : 12;
      // The column's own style (its borders) stays.
      std::string style;
      for (const auto& c : extent_.cols)
        if (c.min <= number && number <= c.max) style = c.style;
      cols += "<" + prefix_ + "col min=\"" + std::to_string(number) + "\" max=\"" + std::to_string(number) +
              "\" width=\"" + std::to_string(static_cast<int>(width)) + "\"" +
              (style.empty() ? std::string() : " style=\"" + EscapedXml(style) + "\"") + " customWidth=\"1\"/>";
    }
    return cols;
  }

  std::string NewCells(const RowEdit& edit) const {
    // The header's cells look like the header row's last cell; the others
    // keep the style of the cells they take the place of.
    const std::string& headerStyle = cellStyle_.empty() ? rowStyle_ : cellStyle_;
    const bool header = edit.line == headerLine_ && !headerStyle.empty();
    std::string cells;
    for (size_t i = 0; i < edit.added.size(); ++i) {
      const std::string& style = header ? headerStyle : droppedStyles_[i];
      const std::string& p = prefix_;
      const std::string start = "<" + p + "c r=\"" + ColumnName(firstNew_ + i) + std::to_string(edit.line) + "\"" +
                                (style.empty() ? std::string() : " s=\"" + EscapedXml(style) + "\"");
      if (edit.added[i].empty()) {
        if (!style.empty()) cells += start + "/>";
        continue;
      }
      cells += start + " t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">" +
               EscapedCellText(edit.added[i]) + "</" + p + "t></" + p + "is></" + p + "c>";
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
  size_t nextCell_ = 0;
  bool cellsPut_ = false, dropping_ = false;
  uint64_t cellStart_ = 0;
  size_t cellTagLength_ = 0;
  std::vector<std::string> droppedStyles_;  // of the cells the added ones take the place of
  bool sawCols_ = false, colsPut_ = false, colReplaced_ = false;
  bool finishing_ = false;
};

}  // namespace

std::unique_ptr<TableWriter> CreateXlsxEditor(const OutputOptions& outputOptions, const std::string& path) {
  return std::make_unique<XlsxEditor>(outputOptions, path);
}

std::string EditedWorkbookExtension(const std::string& path) {
  ZipReader book(path);
  return IsMacroEnabledWorkbook(book) ? "xlsm" : "xlsx";
}

}  // namespace brevanto::tables
