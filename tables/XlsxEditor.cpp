// The workbook editors. What is written of the sheet is its original
// bytes, with the new cells inserted where its rows end. Where those places
// are is learnt either from the reader of the same sheet (SheetLayout.h):
// then the rows' additions wait in a temporary file until the reader has
// seen the whole sheet, and the sheet is copied once at the end without
// being parsed again; or, for rows that come from elsewhere, from the
// editor's own parse, suspended at each row until the filler has said what
// that row gets. Either way only the row under way is held in memory. A
// sheet whose layout asks for more than insertions at the rows' ends (cells
// with a style alone where the added ones go, column declarations over
// them, a merge in their way) is edited by the parse, the rows' additions
// read back from the temporary file.
#include "tables/XlsxEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "files/StoreError.h"
#include "tables/AddedColumnsPlace.h"
#include "tables/SafeOutput.h"
#include "tables/SheetLayout.h"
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

// What is added to a sheet, for both editors.
struct Additions {
  std::string prefix;  // of the sheet's element names, "" or "x:"
  size_t firstNew = 0, count = 0;
  size_t colsEnd = 0;  // the last column the sheet's <col> elements set

  size_t LastNewColumn() const { return firstNew + count - 1; }

  // The prefix from the root's start tag ("x:worksheet": "x:c").
  void TakePrefix(std::string_view tag) {
    const std::string_view name = tag.substr(1, tag.find_first_of(" \t\r\n/>", 1) - 1);
    const size_t colon = name.find(':');
    prefix = colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
  }

  // `declared`: the sheet's column declarations, whose styles (borders)
  // the added columns they cover keep.
  std::string Cols(const std::vector<SheetExtent::Col>& declared = {}) const {
    std::string cols;
    for (size_t i = 0; i < count; ++i) {
      const size_t number = firstNew + i + 1;
      if (number <= colsEnd) continue;  // a column the sheet already sets
      const double width = i < std::size(kAddedWidths) ? kAddedWidths[i] : 12;
      std::string style;
      for (const auto& c : declared)
        if (c.min <= number && number <= c.max) style = c.style;
      cols += "<" + prefix + "col min=\"" + std::to_string(number) + "\" max=\"" + std::to_string(number) +
              "\" width=\"" + std::to_string(static_cast<int>(width)) + "\"" +
              (style.empty() ? std::string() : " style=\"" + EscapedXml(style) + "\"") + " customWidth=\"1\"/>";
    }
    return cols;
  }

  // `style`: the header's cells look like the header row's last cell; ""
  // for the other rows.
  // `styles`, for the other rows: the styles of the cells (with a style
  // alone) the added ones take the place of, by added column; such a cell
  // stays, empty, where nothing is added.
  std::string Cells(const RowEdit& edit, const std::string& headerStyle,
                    const std::vector<std::string>& styles = {}) const {
    std::string cells;
    for (size_t i = 0; i < edit.added.size(); ++i) {
      const std::string& style = !headerStyle.empty() ? headerStyle : i < styles.size() ? styles[i] : headerStyle;
      const std::string& p = prefix;
      const std::string start = "<" + p + "c r=\"" + ColumnName(firstNew + i) + std::to_string(edit.line) + "\"" +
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

  // The dimension's new range, "" when it stays as it was.
  std::string Dimension(const char* ref, size_t lastRow) const {
    const RangeRef r = ParseRange(ref);
    if (!r.ok || !count) return {};
    return r.first + ":" + ColumnName(std::max(r.lastColumn, LastNewColumn())) +
           std::to_string(std::max(r.lastRow, lastRow));
  }
  // A filter over the table (to its last column) takes in the added
  // columns; "" when it stays as it was.
  std::string AutoFilter(const char* ref) const {
    const RangeRef r = ParseRange(ref);
    if (!r.ok || !count || r.lastColumn + 1 != firstNew) return {};
    return r.first + ":" + ColumnName(LastNewColumn()) + std::to_string(r.lastRow);
  }
};

// The start tag `tag` (with its attributes `a`: name, value, ..., ending
// in nullptr), its attribute `name` set to `value`.
std::string Rewritten(std::string_view tag, const char* const* a, const char* name, const std::string& value) {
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

// The package around the sheet, for both editors: the entries before the
// sheet copied at the start, the sheet's copy in between, the rest at the end
// (the archive keeps its order).
class WorkbookCopy : public TableWriter {
 protected:
  WorkbookCopy(const OutputOptions& options, const std::string& path)
      : source_(options.sourceWorkbook), out_(path, options.file), copier_(source_), zip_(out_.TemporaryPath()) {
    if (path == "-") throw std::invalid_argument("an .xlsx workbook cannot be written to standard output");
  }

  // Copies the entries before `entry`.
  void CopyBefore(const std::string& entry) {
    entry_ = entry;
    entries_ = copier_.Entries();
    for (; next_ < entries_.size() && entries_[next_] != entry_; ++next_) zip_.CopyRaw(copier_, entries_[next_]);
    ++next_;
  }
  // Copies the entries after the sheet and puts the output in place.
  void CopyAfter() {
    for (; next_ < entries_.size(); ++next_) zip_.CopyRaw(copier_, entries_[next_]);
    zip_.Close();
    out_.Commit();
  }

  // A row above the table (a title) gets nothing and stays as it was: false.
  // The first row given something fixes the added columns' count and is
  // the header (when the table has one). True when `added` holds a value.
  bool Takes(const TableRow& row, const std::vector<std::string>& added) {
    if (added.empty()) return false;
    if (add_.count == 0) {
      add_.count = added.size();
      CheckRoom();
    }
    if (!headerLine_) headerLine_ = row.line;
    return std::any_of(added.begin(), added.end(), [](const std::string& a) { return !a.empty(); });
  }
  void CheckRoom() const {
    if (add_.count && add_.firstNew + add_.count > kMaxSheetColumns)
      throw TableError(source_, 0,
                       entry_ + ": no room for the added columns right of column " + ColumnName(add_.firstNew - 1));
  }

  std::string source_;
  SafeOutput out_;
  ZipReader copier_;  // the entries copied as they were
  ZipWriter zip_;
  std::string entry_;
  std::vector<std::string> entries_;
  size_t next_ = 0;
  Additions add_;
  size_t headerLine_ = 0;
};

// The editor with a parse of its own, for rows that come from elsewhere
// (the list window's, read before), and for a sheet whose layout asks for
// more than insertions at the rows' ends. The sheet is measured first: the
// added columns go right of every value and every merge in their way.
class XlsxEditor : public WorkbookCopy {
 public:
  XlsxEditor(const OutputOptions& options, const std::string& path)
      : WorkbookCopy(options, path),
        sheetReader_(source_),
        sheet_(
            sheetReader_, zip_, [this](const char* el, const XML_Char** a) { Start(el, a); },
            [this](const char* el) { End(el); }) {
    const BookInfo info = ReadBookInfo(copier_);
    const std::string entry = ChooseSheet(info, source_, options.sheetName).entry;
    extent_ = MeasureSheet(source_, entry);
    add_.firstNew = static_cast<size_t>(extent_.lastValueColumn + 1);
    CopyBefore(entry);
    sheet_.Open(entry_);
  }

  void WriteRow(const TableRow& row, size_t, const std::vector<std::string>& added) override {
    // The sheet is read on only once the added columns' count is known.
    if (added.empty()) return;
    // The first row given something is the header (or the first row of a
    // list without one): the merges from there on decide the place.
    if (add_.count == 0)
      add_.firstNew =
          AddedColumnsStart(static_cast<size_t>(extent_.lastValueColumn + 1), added.size(), row.line, extent_.merges);
    if (Takes(row, added)) edits_.push_back({row.line, added});
    Pump();
  }

  void Commit() override {
    finishing_ = true;
    Pump();
    sheet_.Finish();
    CopyAfter();
  }

 private:
  // Parses on until the sheet reaches a row the filler has not yet
  // written (the parser suspended there), or its end.
  void Pump() {
    sheet_.Pump([this] { return finishing_ || !edits_.empty(); });
  }

  void Replace(const XML_Char** a, const std::string& ref) {
    const std::string_view tag = sheet_.Bytes(sheet_.EventOffset(), sheet_.EventLength());
    sheet_.Replace(sheet_.EventOffset(), sheet_.EventLength(), Rewritten(tag, a, "ref", ref));
  }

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
      add_.TakePrefix(sheet_.Bytes(sheet_.EventOffset(), sheet_.EventLength()));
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
      droppedStyles_.assign(add_.count, std::string());
      // Stops here until the filler has written this row (or the rows
      // after it), so that what the row gets is known at its end.
      if (edits_.empty() && !finishing_) sheet_.Suspend();
    } else if (std::strcmp(el, "c") == 0) {
      const char* r = XmlAttribute(a, "r");
      const long col = r ? ColumnOf(r) : static_cast<long>(nextCell_);
      const size_t column = col < 0 ? nextCell_ : static_cast<size_t>(col);
      nextCell_ = column + 1;
      const char* s = XmlAttribute(a, "s");
      if (column < add_.firstNew || !add_.count) {
        cellStyle_ = s ? s : "";
        return;
      }
      // Right of the values: cells with a style alone. Those where the
      // added cells go give them their style; the added cells go before
      // the ones further right, so that the row stays in column order.
      if (cellsPut_ || !RowEdited()) return;
      if (column <= add_.LastNewColumn()) {
        droppedStyles_[column - add_.firstNew] = s ? s : "";
        dropping_ = true;
        cellStart_ = sheet_.EventOffset();
        cellTagLength_ = sheet_.EventLength();
      } else {
        PutCells();
      }
    } else if (std::strcmp(el, "dimension") == 0) {
      const std::string ref = add_.Dimension(XmlAttribute(a, "ref"), extent_.lastRow);
      if (!ref.empty()) Replace(a, ref);
    } else if (std::strcmp(el, "cols") == 0) {
      sawCols_ = true;
    } else if (std::strcmp(el, "col") == 0 && add_.count) {
      // Columns declared over the added ones (hidden, as people hide the
      // unused ones, or narrow) are split around them: the added columns
      // get their own declarations, shown.
      const char* minText = XmlAttribute(a, "min");
      const char* maxText = XmlAttribute(a, "max");
      if (!minText || !maxText) return;
      const size_t min = std::strtoul(minText, nullptr, 10), max = std::strtoul(maxText, nullptr, 10);
      const size_t first = add_.firstNew + 1, last = add_.LastNewColumn() + 1;
      if (min > last && !colsPut_) {
        sheet_.Insert(add_.Cols(extent_.cols));
        colsPut_ = true;
      }
      if (max < first || min > last) return;
      std::string tags;
      if (min < first) tags += ColTag(add_.prefix, a, min, first - 1);
      if (!colsPut_) tags += add_.Cols(extent_.cols);
      colsPut_ = true;
      if (max > last) tags += ColTag(add_.prefix, a, last + 1, max);
      sheet_.Replace(sheet_.EventOffset(), sheet_.EventLength(), tags);
      colReplaced_ = true;
    } else if (std::strcmp(el, "sheetData") == 0) {
      if (!sawCols_ && add_.count)
        sheet_.Insert("<" + add_.prefix + "cols>" + add_.Cols() + "</" + add_.prefix + "cols>");
    } else if (std::strcmp(el, "autoFilter") == 0) {
      const std::string ref = add_.AutoFilter(XmlAttribute(a, "ref"));
      if (!ref.empty()) Replace(a, ref);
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
    } else if (std::strcmp(el, "cols") == 0 && sheet_.EventLength() != 0 && add_.count && !colsPut_) {
      sheet_.Emit(sheet_.EventOffset());
      sheet_.Insert(add_.Cols(extent_.cols));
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
    // The header's cells look like the header row's last cell before them.
    const std::string& style = cellStyle_.empty() ? rowStyle_ : cellStyle_;
    std::string cells = add_.Cells(edits_.front(), edits_.front().line == headerLine_ ? style : "", droppedStyles_);
    edits_.pop_front();
    return cells;
  }

  ZipReader sheetReader_;  // the sheet, read beside the other entries
  XmlPartEditor sheet_;
  SheetExtent extent_;
  std::deque<RowEdit> edits_;
  size_t row_ = 0;
  uint64_t rowStart_ = 0;
  size_t rowTagLength_ = 0;
  std::string rowStyle_, cellStyle_;
  size_t nextCell_ = 0;
  bool cellsPut_ = false, dropping_ = false;
  uint64_t cellStart_ = 0;
  size_t cellTagLength_ = 0;
  std::vector<std::string> droppedStyles_;  // of the cells the added ones take the place of
  bool sawCols_ = false, colsPut_ = false, colReplaced_ = false;
  bool finishing_ = false;
};

// A temporary file of what the rows get, written in the rows' order and
// read back once; gone when closed.
class EditSpool {
 public:
  EditSpool() : file_(std::tmpfile()) {
    if (!file_) throw StoreError(StoreErrorKind::Create, "a temporary file", errno);
  }
  ~EditSpool() { std::fclose(file_); }
  EditSpool(const EditSpool&) = delete;
  EditSpool& operator=(const EditSpool&) = delete;

  void Put(uint64_t value) { Put(&value, sizeof value); }
  void Put(const std::string& text) {
    Put(text.size());
    Put(text.data(), text.size());
  }
  void Rewind() {
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
      throw StoreError(StoreErrorKind::Write, "a temporary file", errno);
  }
  // False at the end of what was written.
  bool Get(uint64_t& value) { return Get(&value, sizeof value); }
  void Get(std::string& text) {
    uint64_t size = 0;
    Get(size);
    text.resize(size);
    Get(text.data(), size);
  }

 private:
  void Put(const void* bytes, size_t size) {
    if (std::fwrite(bytes, 1, size, file_) != size) throw StoreError(StoreErrorKind::Write, "a temporary file", errno);
  }
  bool Get(void* bytes, size_t size) {
    const size_t got = std::fread(bytes, 1, size, file_);
    if (got == size) return true;
    if (got == 0 && std::feof(file_)) return false;
    throw StoreError(StoreErrorKind::Read, "a temporary file", errno);
  }

  std::FILE* file_;
};

// The editor of the sheet its reader has laid out: each row written goes
// to the spool with the place of its end tag; at the end, when the reader
// has seen every cell, the sheet is copied once with everything added.
class LaidOutXlsxEditor : public WorkbookCopy {
 public:
  LaidOutXlsxEditor(const OutputOptions& options, const std::string& path)
      : WorkbookCopy(options, path),
        layout_(options.sheetLayout),
        sheetReader_(source_),
        sheet_(sheetReader_, zip_, {}, {}) {
    CopyBefore(layout_->entry);
  }

  void WriteRow(const TableRow& row, size_t, const std::vector<std::string>& added) override {
    add_.firstNew = static_cast<size_t>(layout_->lastValueColumn + 1);  // so far
    if (!Takes(row, added)) return;
    if (row.sheetEnd <= lastEnd_) throw std::logic_error("a workbook's rows written out of their order");
    lastEnd_ = row.sheetEnd;
    spool_->Put(row.sheetEnd);
    spool_->Put(row.line);
    spool_->Put(row.line == headerLine_ ? row.sheetStyle : std::string());
    spool_->Put(added.size());
    for (const auto& a : added) spool_->Put(a);
  }

  // True when the sheet asks for more than insertions at its rows' ends:
  // cells with a style alone right of the values, columns declared over
  // the added ones, a merge in their way, or more elements than are kept.
  bool NeedsParse() const {
    if (!layout_->complete || !add_.count) return false;
    const size_t afterValues = static_cast<size_t>(layout_->lastValueColumn + 1);
    return layout_->overflow || layout_->manyMerges || layout_->lastColumn > layout_->lastValueColumn ||
           layout_->colsEnd > afterValues ||
           AddedColumnsStart(afterValues, add_.count, headerLine_, layout_->merges) != afterValues;
  }
  // What the rows get, for the parse.
  std::unique_ptr<EditSpool> TakeSpool() { return std::move(spool_); }

  void Commit() override {
    if (!layout_->complete) throw std::logic_error("a workbook's sheet edited before it was read to its end");
    if (layout_->overflow)
      throw TableError(source_, 0, entry_ + " names more dimensions, filters or column lists than this program edits");
    add_.firstNew = static_cast<size_t>(layout_->lastValueColumn + 1);
    add_.colsEnd = layout_->colsEnd;
    CheckRoom();
    sheet_.Open(entry_);
    // The sheet copied must be the one read.
    if (sheetReader_.EntryCrc() != layout_->crc || sheetReader_.EntrySize() != layout_->size)
      throw TableError(source_, 0, entry_ + " changed while the list was filled");
    if (const SheetLayout::Tag& root = layout_->worksheet; root.length) {
      sheet_.Hold(root.offset + root.length);
      add_.TakePrefix(sheet_.Bytes(root.offset, root.length));
    }
    CopyPlaces();
    sheet_.Finish();
    CopyAfter();
  }

 private:
  enum class Kind { Dimension, AutoFilter, ColsEnd, SheetData };
  struct Place {
    uint64_t offset;
    Kind kind;
    const SheetLayout::Tag* tag;
  };

  // The sheet's own elements that change and the rows from the spool,
  // merged in the sheet's order.
  void CopyPlaces() {
    std::vector<Place> places;
    if (add_.count) {
      for (const auto& t : layout_->dimensions) places.push_back({t.offset, Kind::Dimension, &t});
      for (const auto& t : layout_->autoFilters) places.push_back({t.offset, Kind::AutoFilter, &t});
      for (const uint64_t o : layout_->colsEnds) places.push_back({o, Kind::ColsEnd, nullptr});
      for (const uint64_t o : layout_->sheetDataStarts) places.push_back({o, Kind::SheetData, nullptr});
      std::stable_sort(places.begin(), places.end(),
                       [](const Place& x, const Place& y) { return x.offset < y.offset; });
    }
    spool_->Rewind();
    RowEdit edit;
    std::string style;
    uint64_t rowEnd = 0;
    bool row = NextRow(rowEnd, edit, style);
    for (size_t p = 0; p < places.size() || row;) {
      if (p < places.size() && (!row || places[p].offset < rowEnd)) {
        Apply(places[p++]);
        continue;
      }
      sheet_.CopyTo(rowEnd);
      sheet_.Insert(add_.Cells(edit, style));
      row = NextRow(rowEnd, edit, style);
    }
  }

  bool NextRow(uint64_t& rowEnd, RowEdit& edit, std::string& style) {
    if (!spool_->Get(rowEnd)) return false;
    uint64_t line = 0, count = 0;
    spool_->Get(line);
    spool_->Get(style);
    spool_->Get(count);
    edit.line = line;
    edit.added.resize(count);
    for (auto& a : edit.added) spool_->Get(a);
    return true;
  }

  void Apply(const Place& place) {
    switch (place.kind) {
      case Kind::Dimension:
        Retag(*place.tag, add_.Dimension(Ref(*place.tag), layout_->lastRow));
        break;
      case Kind::AutoFilter:
        Retag(*place.tag, add_.AutoFilter(Ref(*place.tag)));
        break;
      case Kind::ColsEnd:
        sheet_.CopyTo(place.offset);
        sheet_.Insert(add_.Cols());
        break;
      case Kind::SheetData:
        sheet_.CopyTo(place.offset);
        sheet_.Insert("<" + add_.prefix + "cols>" + add_.Cols() + "</" + add_.prefix + "cols>");
        break;
    }
  }

  static const char* Ref(const SheetLayout::Tag& tag) {
    for (size_t i = 0; i + 1 < tag.attributes.size(); i += 2)
      if (tag.attributes[i] == "ref") return tag.attributes[i + 1].c_str();
    return nullptr;
  }

  // The tag with its ref set to `ref` (as it was, when `ref` is "").
  void Retag(const SheetLayout::Tag& tag, const std::string& ref) {
    if (ref.empty()) return;
    std::vector<const char*> a;
    for (const auto& s : tag.attributes) a.push_back(s.c_str());
    a.push_back(nullptr);
    sheet_.CopyTo(tag.offset);
    sheet_.Hold(tag.offset + tag.length);
    sheet_.Replace(tag.offset, tag.length, Rewritten(sheet_.Bytes(tag.offset, tag.length), a.data(), "ref", ref));
  }

  std::shared_ptr<const SheetLayout> layout_;
  ZipReader sheetReader_;
  XmlPartEditor sheet_;
  std::unique_ptr<EditSpool> spool_ = std::make_unique<EditSpool>();
  uint64_t lastEnd_ = 0;
};

// The laid-out editor, or, when the sheet's layout asks for more than it
// does, the parse, given the rows' additions from the laid-out editor's
// temporary file.
class LaidOutOrParsedXlsxEditor : public TableWriter {
 public:
  LaidOutOrParsedXlsxEditor(const OutputOptions& options, const std::string& path)
      : options_(options), path_(path), laidOut_(std::make_unique<LaidOutXlsxEditor>(options, path)) {}

  void WriteRow(const TableRow& row, size_t width, const std::vector<std::string>& added) override {
    laidOut_->WriteRow(row, width, added);
  }

  void Commit() override {
    if (!laidOut_->NeedsParse()) return laidOut_->Commit();
    std::unique_ptr<EditSpool> spool = laidOut_->TakeSpool();
    laidOut_.reset();  // its temporary file gone before the parse's is made
    XlsxEditor editor(options_, path_);
    spool->Rewind();
    uint64_t rowEnd = 0, line = 0, count = 0;
    std::string style;
    TableRow row;
    std::vector<std::string> added;
    while (spool->Get(rowEnd)) {
      spool->Get(line);
      spool->Get(style);
      spool->Get(count);
      added.resize(count);
      for (auto& a : added) spool->Get(a);
      row.line = line;
      editor.WriteRow(row, 0, added);
    }
    editor.Commit();
  }

 private:
  OutputOptions options_;
  std::string path_;
  std::unique_ptr<LaidOutXlsxEditor> laidOut_;
};

}  // namespace

std::unique_ptr<TableWriter> CreateXlsxEditor(const OutputOptions& outputOptions, const std::string& path) {
  const auto& layout = outputOptions.sheetLayout;
  if (layout && layout->path == outputOptions.sourceWorkbook)
    return std::make_unique<LaidOutOrParsedXlsxEditor>(outputOptions, path);
  return std::make_unique<XlsxEditor>(outputOptions, path);
}

std::string EditedWorkbookExtension(const std::string& path) {
  ZipReader book(path);
  return IsMacroEnabledWorkbook(book) ? "xlsm" : "xlsx";
}

}  // namespace brevanto::tables
