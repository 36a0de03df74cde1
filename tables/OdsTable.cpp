// OpenDocument spreadsheets: content.xml streamed through expat for the
// reader and the editor alike; what is held is one row (and the rows looked
// at ahead), as for a workbook's sheet.
#include "tables/OdsTable.h"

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
#include "tables/ZipArchive.h"

namespace brevanto::tables {

namespace {

constexpr char kContent[] = "content.xml";

size_t Count(const XML_Char** a, const char* name) {
  const char* v = XmlAttribute(a, name);
  const unsigned long n = v ? std::strtoul(v, nullptr, 10) : 1;
  return n ? n : 1;
}

void Stream(ZipReader& book, XmlStream& xml) {
  book.Open(kContent, EntryUse::Stream);
  for (std::string_view piece = book.Read();; piece = book.Read()) {
    xml.Feed(piece, piece.empty(), book.Path(), kContent);
    if (piece.empty()) break;
  }
  book.Close();
}

// The document's tables in order, which are hidden, and the one it opens on.
struct OdsTables {
  std::vector<std::string> names;
  std::vector<bool> hidden;
  std::string active;
};

OdsTables ReadTables(ZipReader& book) {
  OdsTables t;
  std::vector<std::string> hiddenStyles;
  std::string style;
  XmlStream xml(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "style") == 0) {
          const char* n = XmlAttribute(a, "style:name");
          style = n ? n : "";
        } else if (std::strcmp(el, "table-properties") == 0) {
          const char* d = XmlAttribute(a, "table:display");
          if (d && std::strcmp(d, "false") == 0) hiddenStyles.push_back(style);
        } else if (std::strcmp(el, "table") == 0) {
          const char* n = XmlAttribute(a, "table:name");
          const char* s = XmlAttribute(a, "table:style-name");
          t.names.emplace_back(n ? n : "");
          t.hidden.push_back(s && std::find(hiddenStyles.begin(), hiddenStyles.end(), s) != hiddenStyles.end());
        }
      },
      [](const char*) {}, [](const char*, int) {});
  Stream(book, xml);
  if (book.Has("settings.xml")) {
    bool inActive = false;
    XmlStream settings(
        [&](const char* el, const XML_Char** a) {
          const char* n = XmlAttribute(a, "config:name");
          inActive = std::strcmp(el, "config-item") == 0 && n && std::strcmp(n, "ActiveTable") == 0 && t.active.empty();
        },
        [&](const char*) { inActive = false; },
        [&](const char* s, int len) {
          if (inActive) t.active.append(s, static_cast<size_t>(len));
        });
    book.Open("settings.xml", EntryUse::Whole);
    for (std::string_view piece = book.Read();; piece = book.Read()) {
      settings.Feed(piece, piece.empty(), book.Path(), "settings.xml");
      if (piece.empty()) break;
    }
    book.Close();
  }
  return t;
}

// The index of the table to read: named, else the active one, else the
// first shown.
size_t ChooseTable(const OdsTables& t, const std::string& path, const std::string& name) {
  std::string names;
  for (size_t i = 0; i < t.names.size(); ++i) {
    if (!name.empty() && t.names[i] == name) return i;
    names += (names.empty() ? "" : ", ") + t.names[i] + (t.hidden[i] ? " (hidden)" : "");
  }
  if (t.names.empty()) throw TableError(path, 0, "the document has no table");
  if (!name.empty()) throw TableError(path, 0, "no sheet named \"" + name + "\" (the document has: " + names + ")");
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == t.active && !t.hidden[i]) return i;
  for (size_t i = 0; i < t.names.size(); ++i)
    if (!t.hidden[i]) return i;
  throw TableError(path, 0,
                   "every sheet of the document is hidden; name one with --sheet (the document has: " + names + ")");
}

class OdsTableReader : public TableReader {
 public:
  OdsTableReader(std::unique_ptr<ZipReader> book, size_t table)
      : book_(std::move(book)),
        table_(table),
        xml_([this](const char* el, const XML_Char** a) { Start(el, a); }, [this](const char* el) { End(el); },
             [this](const char* s, int len) { Text(s, len); }) {
    book_->Open(kContent, EntryUse::Stream);
  }

  TextEncoding Encoding() const override { return TextEncoding::Utf8; }
  bool RowsHaveOneWidth() const override { return false; }
  const std::string& Name() const override { return book_->Path(); }
  double Progress() const override { return book_->Progress(); }

 protected:
  bool ReadRow(TableRow& row) override {
    for (;;) {
      if (!ready_.empty()) {
        row = std::move(ready_.front());
        ready_.pop_front();
        return true;
      }
      if (repeatLeft_) {
        // A row the document writes once for several alike.
        --repeatLeft_;
        row = repeated_;
        row.line = ++repeatLine_;
        return true;
      }
      if (ended_) return false;
      const bool done = suspended_ ? xml_.Resume(book_->Path(), kContent) : Feed();
      suspended_ = !done;
      if (done && last_ && !ended_) {
        ended_ = true;
        book_->Close();
      }
    }
  }

 private:
  bool Feed() {
    const std::string_view piece = book_->Read();
    last_ = piece.empty();
    return xml_.Feed(piece, last_, book_->Path(), kContent);
  }
  [[noreturn]] void Fault(const std::string& what) const { throw TableError(book_->Path(), 0, what); }

  void Start(const char* el, const XML_Char** a) {
    if (std::strcmp(el, "table") == 0) {
      inTable_ = tables_++ == table_;
    } else if (!inTable_) {
      return;
    } else if (std::strcmp(el, "table-row") == 0) {
      rowRepeat_ = Count(a, "table:number-rows-repeated");
      row_ = TableRow();
      row_.line = line_ + 1;
      column_ = 0;
      rowBytes_ = 0;
    } else if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
      cellRepeat_ = Count(a, "table:number-columns-repeated");
      const char* type = XmlAttribute(a, "office:value-type");
      const char* value = XmlAttribute(a, "office:value");
      type_ = type ? type : "";
      value_ = value ? value : "";
      text_.clear();
      paragraphs_ = 0;
    } else if (std::strcmp(el, "annotation") == 0) {
      ++annotation_;
    } else if (annotation_ == 0 && std::strcmp(el, "p") == 0) {
      if (paragraphs_++) Append("\n", 1);
      inText_ = true;
    } else if (annotation_ == 0 && inText_ && std::strcmp(el, "s") == 0) {
      const size_t n = std::min<size_t>(Count(a, "text:c"), kMaxRowBytes);
      Append(std::string(n, ' ').data(), n);
    } else if (annotation_ == 0 && inText_ && std::strcmp(el, "tab") == 0) {
      Append("\t", 1);
    } else if (annotation_ == 0 && inText_ && std::strcmp(el, "line-break") == 0) {
      Append("\n", 1);
    }
  }

  void Append(const char* s, size_t n) {
    rowBytes_ += n;
    if (rowBytes_ > kMaxRowBytes)
      Fault("row " + std::to_string(row_.line) + " holds more than the " + std::to_string(kMaxRowBytes >> 20) +
            " MiB of text this program reads in a row");
    text_.append(s, n);
  }

  void Text(const char* s, int len) {
    if (inTable_ && inText_ && annotation_ == 0) Append(s, static_cast<size_t>(len));
  }

  void End(const char* el) {
    if (std::strcmp(el, "table") == 0) {
      inTable_ = false;
    } else if (!inTable_) {
      return;
    } else if (std::strcmp(el, "annotation") == 0) {
      --annotation_;
    } else if (std::strcmp(el, "p") == 0 && annotation_ == 0) {
      inText_ = false;
    } else if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
      const bool has = !text_.empty() || !type_.empty();
      if (has) {
        if (column_ + cellRepeat_ > kMaxListColumns)
          Fault("row " + std::to_string(row_.line) + " has a value in column " + ColumnName(column_ + cellRepeat_ - 1) +
                "; a list of more than " + std::to_string(kMaxListColumns) + " columns is not read");
        const std::string text = text_.empty() ? value_ : text_;
        const bool number = type_ == "float" && text == value_;
        row_.fields.resize(column_ + cellRepeat_);
        row_.numeric.resize(column_ + cellRepeat_);
        for (size_t k = 0; k < cellRepeat_; ++k) {
          row_.fields[column_ + k] = text;
          row_.numeric[column_ + k] = number;
        }
      }
      column_ = std::min(column_ + cellRepeat_, kMaxSheetColumns + 1);
    } else if (std::strcmp(el, "table-row") == 0) {
      if (line_ + rowRepeat_ > kMaxSheetRows)
        Fault("row " + std::to_string(line_ + rowRepeat_) + " lies past the last row a sheet has (" +
              std::to_string(kMaxSheetRows) + ")");
      line_ += rowRepeat_;
      // A row without a value is no row of the list.
      if (row_.fields.empty()) return;
      if (rowRepeat_ > 1) {
        repeated_ = row_;
        repeatLine_ = row_.line;
        repeatLeft_ = rowRepeat_ - 1;
        xml_.Suspend();  // the copies come before the rows after them
      }
      ready_.push_back(std::move(row_));
    }
  }

  std::unique_ptr<ZipReader> book_;
  size_t table_;
  XmlStream xml_;
  std::deque<TableRow> ready_;
  TableRow row_, repeated_;
  size_t tables_ = 0, line_ = 0, column_ = 0, rowRepeat_ = 1, cellRepeat_ = 1, rowBytes_ = 0;
  size_t repeatLeft_ = 0, repeatLine_ = 0;
  int annotation_ = 0, paragraphs_ = 0;
  std::string type_, value_, text_;
  bool inTable_ = false, inText_ = false, ended_ = false, suspended_ = false, last_ = false;
};

// Text as the paragraphs of an .ods cell: XML's escapes, a line break as a
// new paragraph, a tab as <text:tab/>; a character XML cannot carry (the
// format has no escape for it) as U+FFFD.
std::string CellParagraphs(std::string_view text) {
  std::string out = "<text:p>";
  for (const char c : WellFormedUtf8(text)) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '\n') out += "</text:p><text:p>";
    else if (c == '\t') out += "<text:tab/>";
    else if (b < 0x20) out += "\xEF\xBF\xBD";
    else out += c;
  }
  return out + "</text:p>";
}

class OdsEditor : public TableWriter {
 public:
  OdsEditor(const OutputOptions& options, const std::string& path)
      : source_(options.sourceWorkbook),
        out_(path, options.file),
        copier_(source_, "an .ods document"),
        contentReader_(source_, "an .ods document"),
        zip_(out_.TemporaryPath()),
        content_(
            contentReader_, zip_, [this](const char* el, const XML_Char** a) { Start(el, a); },
            [this](const char* el) { End(el); }) {
    if (path == "-") throw std::invalid_argument("an .ods document cannot be written to standard output");
    const OdsTables tables = ReadTables(copier_);
    table_ = ChooseTable(tables, source_, options.sheetName);
    Measure();
    // The mimetype first and stored, as the format asks; then the rest in
    // the archive's order, content.xml edited in its place.
    entries_ = copier_.Entries();
    if (copier_.Has("mimetype")) zip_.CopyRaw(copier_, "mimetype");
    for (; next_ < entries_.size() && entries_[next_] != kContent; ++next_)
      if (entries_[next_] != "mimetype") zip_.CopyRaw(copier_, entries_[next_]);
    ++next_;
    content_.Open(kContent);
  }

  void WriteRow(const TableRow& row, size_t, const std::vector<std::string>& added) override {
    // A row above the table (a title) gets nothing and stays as it was; the
    // sheet is read on only once the added columns' count is known.
    if (added.empty()) return;
    if (count_ == 0) {
      // The first row given something is the header (or the first row of
      // a list without one): the merges from there on decide the place.
      count_ = added.size();
      firstNew_ = AddedColumnsStart(afterValues_, count_, row.line, merges_);
      if (firstNew_ + count_ > kMaxSheetColumns)
        throw TableError(source_, 0, "no room for the added columns right of column " + ColumnName(firstNew_ - 1));
    }
    if (!headerLine_) headerLine_ = row.line;
    if (std::any_of(added.begin(), added.end(), [](const std::string& a) { return !a.empty(); }))
      edits_.push_back({row.line, added});
    Pump();
  }

  void Commit() override {
    finishing_ = true;
    Pump();
    content_.Finish();
    for (; next_ < entries_.size(); ++next_)
      if (entries_[next_] != "mimetype") zip_.CopyRaw(copier_, entries_[next_]);
    zip_.Close();
    out_.Commit();
  }

 private:
  struct RowEdit {
    size_t line;
    std::vector<std::string> added;
  };

  // The last column with content (a style alone is formatting, not
  // content), the merged ranges, and the columns the table declares.
  void Measure() {
    ZipReader book(source_, "an .ods document");
    size_t tables = 0, column = 0, last = 0, cellRepeat = 1, row = 0, rowRepeat = 0;
    bool in = false, content = false;
    XmlStream xml(
        [&](const char* el, const XML_Char** a) {
          if (std::strcmp(el, "table") == 0) in = tables++ == table_;
          if (!in) return;
          if (std::strcmp(el, "table-row") == 0) {
            column = 0;
            row += rowRepeat;
            rowRepeat = Count(a, "table:number-rows-repeated");
          } else if (std::strcmp(el, "table-column") == 0) {
            declared_ += Count(a, "table:number-columns-repeated");
          } else if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
            cellRepeat = Count(a, "table:number-columns-repeated");
            content = XmlAttribute(a, "office:value-type") != nullptr;
            const size_t across = Count(a, "table:number-columns-spanned");
            const size_t down = Count(a, "table:number-rows-spanned");
            if (across > 1 || down > 1)
              merges_.push_back({column, column + across - 1, row + 1, row + std::max<size_t>(down, rowRepeat)});
          } else {
            content = true;  // a paragraph, an annotation
          }
        },
        [&](const char* el) {
          if (std::strcmp(el, "table") == 0) in = false;
          if (!in) return;
          if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
            column = std::min(column + cellRepeat, kMaxSheetColumns + 1);
            if (content) last = std::max(last, column);
            content = false;
          }
        },
        [](const char*, int) {});
    Stream(book, xml);
    afterValues_ = last;
  }

  void Pump() {
    content_.Pump([this] {
      // A repeated row waits for the filler's rows of all its copies.
      while (repeatLeft_ && (!edits_.empty() || finishing_)) WriteRepeatCopy();
      return finishing_ || (!edits_.empty() && !repeatLeft_);
    });
  }

  // An empty cell of the row's end, written again over `n` columns.
  struct TrailingCell {
    std::string name, attributes;  // its element and attributes, but the repeat
    size_t column = 0, repeat = 1;
    std::string style;
  };
  static std::string CellTag(const TrailingCell& t, size_t n) {
    return "<" + t.name + t.attributes +
           (n > 1 ? " table:number-columns-repeated=\"" + std::to_string(n) + "\"" : std::string()) + "/>";
  }

  // What follows the row's cells with content: its empty cells (kept, with
  // their styles and borders) up to the added columns, the added cells
  // (each with the style of the empty cell it takes the place of; the
  // header's as the header row's last cell), then the empty cells after them.
  std::string NewCells(const RowEdit& edit, size_t end) const {
    const size_t lastNew = firstNew_ + count_;  // past the last added column
    std::string cells;
    for (const auto& t : trailing_)
      if (t.column < firstNew_) cells += CellTag(t, std::min(t.column + t.repeat, firstNew_) - t.column);
    if (end < firstNew_)
      cells += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(firstNew_ - end) + "\"/>";
    const bool header = edit.line == headerLine_ && !lastStyle_.empty();
    for (size_t i = 0; i < edit.added.size(); ++i) {
      std::string style = header ? lastStyle_ : std::string();
      for (const auto& t : trailing_)
        if (!header && t.column <= firstNew_ + i && firstNew_ + i < t.column + t.repeat) style = t.style;
      const std::string styled = style.empty() ? std::string() : " table:style-name=\"" + EscapedXml(style) + "\"";
      if (edit.added[i].empty()) {
        cells += "<table:table-cell" + styled + "/>";
        continue;
      }
      cells += "<table:table-cell office:value-type=\"string\"" + styled + ">" + CellParagraphs(edit.added[i]) +
               "</table:table-cell>";
    }
    for (const auto& t : trailing_) {
      const size_t from = std::max(t.column, lastNew);
      if (from < t.column + t.repeat) cells += CellTag(t, t.column + t.repeat - from);
    }
    return cells;
  }

  // The declaration of columns [from, from + n) made from the tag `a` of
  // columns: shown when they are added ones.
  std::string ColumnTag(const std::string& name, const XML_Char** a, size_t n, bool added) const {
    std::string tag = "<" + name;
    for (size_t i = 0; a[i]; i += 2) {
      if (std::strcmp(a[i], "table:number-columns-repeated") == 0) continue;
      if (added && std::strcmp(a[i], "table:visibility") == 0) continue;
      tag += " " + std::string(a[i]) + "=\"" + EscapedXml(a[i + 1]) + "\"";
    }
    return tag + (n > 1 ? " table:number-columns-repeated=\"" + std::to_string(n) + "\"" : std::string()) + "/>";
  }

  void Start(const char* el, const XML_Char** a) {
    // A row of the table is held until its end, where its cells may be cut.
    if (!rowOpen_) content_.Emit(content_.EventOffset());
    if (std::strcmp(el, "table") == 0) {
      in_ = tables_++ == table_;
      return;
    }
    if (!in_) return;
    const bool rows = std::strcmp(el, "table-row") == 0 || std::strcmp(el, "table-header-rows") == 0 ||
                      std::strcmp(el, "table-rows") == 0 || std::strcmp(el, "table-row-group") == 0;
    if (rows && !columnsAdded_ && count_) {
      // The added columns declared after the table's own.
      columnsAdded_ = true;
      if (declared_ && declared_ < firstNew_ + count_)
        content_.Insert("<table:table-column table:number-columns-repeated=\"" +
                        std::to_string(firstNew_ + count_ - declared_) + "\"/>");
    }
    if (std::strcmp(el, "table-column") == 0 && count_) {
      // Columns declared over the added ones (hidden, as people hide the
      // unused ones) are split around them: the added ones shown.
      const size_t n = Count(a, "table:number-columns-repeated");
      const size_t from = columnDeclared_, to = from + n, lastNew = firstNew_ + count_;
      columnDeclared_ = to;
      if (to <= firstNew_ || from >= lastNew) return;
      const std::string_view tag = content_.Bytes(content_.EventOffset(), content_.EventLength());
      const std::string name(tag.substr(1, tag.find_first_of(" \t\r\n/>", 1) - 1));
      std::string tags;
      if (from < firstNew_) tags += ColumnTag(name, a, firstNew_ - from, false);
      tags += ColumnTag(name, a, std::min(to, lastNew) - std::max(from, firstNew_), true);
      if (to > lastNew) tags += ColumnTag(name, a, to - lastNew, false);
      content_.Replace(content_.EventOffset(), content_.EventLength(), tags);
      columnReplaced_ = true;
      return;
    }
    if (std::strcmp(el, "table-row") == 0) {
      rowOpen_ = true;
      rowStart_ = content_.EventOffset();
      rowTagEnd_ = rowStart_ + content_.EventLength();
      rowRepeat_ = Count(a, "table:number-rows-repeated");
      // The tag of one copy, for a repeated row written once per copy.
      std::string tag = "<table:table-row";
      for (size_t i = 0; a[i]; i += 2)
        if (std::strcmp(a[i], "table:number-rows-repeated") != 0)
          tag += " " + std::string(a[i]) + "=\"" + EscapedXml(a[i + 1]) + "\"";
      oneRowTag_ = tag + ">";
      line_ += 1;
      rowLine_ = line_;
      line_ += rowRepeat_ - 1;
      column_ = 0;
      trailingStart_ = 0;
      trailing_.clear();
      cellDepth_ = 0;
      if (edits_.empty() && !finishing_) content_.Suspend();
    } else if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
      cellStart_ = content_.EventOffset();
      cellRepeat_ = Count(a, "table:number-columns-repeated");
      cellContent_ = XmlAttribute(a, "office:value-type") != nullptr;
      const char* s = XmlAttribute(a, "table:style-name");
      cellStyle_ = s ? s : "";
      // Kept should it be one of the row's empty cells at its end.
      const std::string_view tag = content_.Bytes(content_.EventOffset(), content_.EventLength());
      cell_.name = std::string(tag.substr(1, tag.find_first_of(" \t\r\n/>", 1) - 1));
      cell_.attributes.clear();
      for (size_t i = 0; a[i]; i += 2)
        if (std::strcmp(a[i], "table:number-columns-repeated") != 0)
          cell_.attributes += " " + std::string(a[i]) + "=\"" + EscapedXml(a[i + 1]) + "\"";
      cell_.column = column_;
      cell_.repeat = cellRepeat_;
      cell_.style = cellStyle_;
      ++cellDepth_;
    } else if (cellDepth_) {
      cellContent_ = true;
    }
  }

  void End(const char* el) {
    if (std::strcmp(el, "table") == 0) in_ = false;
    if (!in_) return;
    if (std::strcmp(el, "table-column") == 0 && columnReplaced_) {
      // The end tag of a declaration that was replaced goes too.
      if (content_.EventLength() != 0) content_.Replace(content_.EventOffset(), content_.EventLength(), {});
      columnReplaced_ = false;
      return;
    }
    if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
      --cellDepth_;
      if (cellContent_) {
        trailingStart_ = 0;
        trailing_.clear();
        lastStyle_ = cellStyle_;
      } else {
        if (!trailingStart_) trailingStart_ = cellStart_;
        if (column_ < kMaxSheetColumns) trailing_.push_back(cell_);
      }
      column_ = std::min(column_ + cellRepeat_, kMaxSheetColumns + 1);
      return;
    }
    if (std::strcmp(el, "table-row") != 0) return;
    rowOpen_ = false;
    while (!edits_.empty() && edits_.front().line < rowLine_) edits_.pop_front();
    if (edits_.empty() || edits_.front().line != rowLine_ || content_.EventLength() == 0) return;
    // The row's cells up to its empty ones at the end, then those written
    // again around the new cells.
    const uint64_t cut = trailingStart_ ? trailingStart_ : content_.EventOffset();
    const size_t at = column_;
    const uint64_t end = content_.EventOffset() + content_.EventLength();
    if (rowRepeat_ == 1) {
      content_.Replace(cut, content_.EventOffset() - cut, NewCells(edits_.front(), at));
      edits_.pop_front();
      return;
    }
    // A row written once for several alike: one copy per row, each with
    // its own cells, as the filler writes them.
    content_.Emit(rowStart_);
    repeatCells_ = std::string(content_.Bytes(rowTagEnd_, cut - rowTagEnd_));
    repeatAt_ = at;
    repeatLeft_ = rowRepeat_;
    repeatLine_ = rowLine_;
    content_.Replace(rowStart_, end - rowStart_, {});
    content_.Suspend();
  }

  void WriteRepeatCopy() {
    const RowEdit empty{repeatLine_, std::vector<std::string>(count_)};
    const bool mine = !edits_.empty() && edits_.front().line == repeatLine_;
    content_.Insert(oneRowTag_ + repeatCells_ + NewCells(mine ? edits_.front() : empty, repeatAt_) +
                    "</table:table-row>");
    if (mine) edits_.pop_front();
    ++repeatLine_;
    --repeatLeft_;
  }

  std::string source_;
  SafeOutput out_;
  ZipReader copier_, contentReader_;
  ZipWriter zip_;
  XmlPartEditor content_;
  size_t table_ = 0, tables_ = 0;
  size_t declared_ = 0, afterValues_ = 0, firstNew_ = 0, count_ = 0, headerLine_ = 0;
  std::vector<MergedRange> merges_;
  size_t columnDeclared_ = 0;  // the columns declared so far
  bool columnReplaced_ = false;
  TrailingCell cell_;                   // the cell under way
  std::vector<TrailingCell> trailing_;  // the row's empty cells at its end, so far
  std::vector<std::string> entries_;
  size_t next_ = 0;
  std::deque<RowEdit> edits_;
  bool in_ = false, columnsAdded_ = false, rowOpen_ = false;
  uint64_t rowStart_ = 0, rowTagEnd_ = 0, cellStart_ = 0, trailingStart_ = 0;
  size_t rowRepeat_ = 1, line_ = 0, rowLine_ = 0, column_ = 0, cellRepeat_ = 1;
  int cellDepth_ = 0;
  bool cellContent_ = false;
  std::string cellStyle_, lastStyle_, oneRowTag_, repeatCells_;
  size_t repeatAt_ = 0, repeatLeft_ = 0, repeatLine_ = 0;
  bool finishing_ = false;
};

}  // namespace

bool IsOdsDocument(const std::string& path) {
  ZipReader book(path, "an .ods document");
  if (!book.Has("mimetype") || !book.Has(kContent)) return false;
  const std::string type = book.ReadWhole("mimetype");
  return type.find("application/vnd.oasis.opendocument.spreadsheet") == 0;
}

std::unique_ptr<TableReader> ReadOdsTable(const std::string& path, const std::string& sheet, std::string* chosen) {
  auto book = std::make_unique<ZipReader>(path, "an .ods document");
  const OdsTables tables = ReadTables(*book);
  const size_t table = ChooseTable(tables, path, sheet);
  if (chosen) *chosen = tables.names[table];
  return std::make_unique<OdsTableReader>(std::move(book), table);
}

std::vector<std::string> OdsVisibleSheets(const std::string& path) {
  ZipReader book(path, "an .ods document");
  const OdsTables tables = ReadTables(book);
  std::vector<std::string> names;
  for (size_t i = 0; i < tables.names.size(); ++i)
    if (!tables.hidden[i]) names.push_back(tables.names[i]);
  return names;
}

std::unique_ptr<TableWriter> CreateOdsEditor(const OutputOptions& outputOptions, const std::string& path) {
  return std::make_unique<OdsEditor>(outputOptions, path);
}

}  // namespace brevanto::tables
