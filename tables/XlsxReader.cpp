// The .xlsx reader: the workbook's parts (workbook.xml, its relations, the
// shared strings, the styles) are small enough to read whole; the sheet is
// parsed as it is inflated, and what is held of it is bounded: a row at a
// time (and the rows looked at ahead), each of at most kMaxListColumns
// cells and kMaxRowBytes of text; rows without a value are skipped, so
// that neither row numbers far apart nor empty rows make rows of a list.
// What an editor of the same sheet needs is learnt on the way
// (SheetLayout.h), so that the sheet is parsed once.
#include "tables/XlsxReader.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "tables/SheetLayout.h"
#include "tables/TableError.h"
#include "tables/XlsxBook.h"
#include "tables/XmlStream.h"

namespace brevanto::tables {

namespace {

// A crafted sheet could name elements the editor changes without end;
// past this many the layout is of no use to an editor.
constexpr size_t kMaxLaidOutTags = 10000;

class XlsxTableReader : public TableReader {
 public:
  XlsxTableReader(std::unique_ptr<ZipReader> book, const BookInfo& info, std::string entry)
      : book_(std::move(book)),
        entry_(std::move(entry)),
        date1904_(info.date1904),
        xml_([this](const char* el, const XML_Char** a) { Start(el, a); }, [this](const char* el) { End(el); },
             [this](const char* s, int len) { Text(s, len); }),
        layout_(std::make_shared<SheetLayout>()) {
    strings_.Read(*book_);
    styles_.Read(*book_);
    book_->Open(entry_, EntryUse::Stream);
    layout_->path = book_->Path();
    layout_->entry = entry_;
    layout_->crc = book_->EntryCrc();
    layout_->size = book_->EntrySize();
  }

  std::shared_ptr<const SheetLayout> Layout() const { return layout_; }

  TextEncoding Encoding() const override { return TextEncoding::Utf8; }
  bool RowsHaveOneWidth() const override { return false; }
  const std::string& Name() const override { return book_->Path(); }
  double Progress() const override { return book_->Progress(); }

 protected:
  bool ReadRow(TableRow& row) override {
    while (ready_.empty() && !ended_) {
      const std::string_view piece = book_->Read();
      xml_.Feed(piece, piece.empty(), book_->Path(), entry_);
      if (piece.empty()) {
        ended_ = true;
        book_->Close();
        layout_->complete = true;
      }
    }
    if (ready_.empty()) return false;
    row = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }

 private:
  [[noreturn]] void Fault(const std::string& what) const { throw TableError(book_->Path(), 0, entry_ + ": " + what); }

  void Start(const char* el, const XML_Char** a) {
    if (std::strcmp(el, "row") == 0) {
      const char* r = XmlAttribute(a, "r");
      const size_t number = r ? std::strtoul(r, nullptr, 10) : lastRow_ + 1;
      if (number > kMaxSheetRows)
        Fault("row " + std::to_string(number) + " lies past the last row a sheet has (" +
              std::to_string(kMaxSheetRows) + ")");
      if (number <= lastRow_) Fault("row " + std::to_string(number) + " out of order");
      lastRow_ = number;
      layout_->lastRow = number;
      row_ = TableRow();
      row_.line = number;
      rowBytes_ = 0;
      inRow_ = true;
      measuredNext_ = 0;
      // The style the header's added cells take: the row's own, unless a
      // cell of it has one.
      const char* s = XmlAttribute(a, "s");
      const char* custom = XmlAttribute(a, "customFormat");
      rowStyle_ = s && custom && (std::strcmp(custom, "1") == 0 || std::strcmp(custom, "true") == 0) ? s : "";
      cellStyle_.clear();
    } else if (std::strcmp(el, "c") == 0 && inRow_) {
      const char* ref = XmlAttribute(a, "r");
      const long col = ref ? ColumnOf(ref) : static_cast<long>(nextColumn_);
      if (col < 0 || static_cast<size_t>(col) < nextColumn_)
        Fault("a cell out of place in row " + std::to_string(row_.line));
      column_ = static_cast<size_t>(col);
      nextColumn_ = column_ + 1;
      measuredNext_ = nextColumn_;
      layout_->lastColumn = std::max(layout_->lastColumn, col);
      const char* t = XmlAttribute(a, "t");
      type_ = t ? t : "n";
      const char* s = XmlAttribute(a, "s");
      style_ = s ? std::strtoul(s, nullptr, 10) : 0;
      cellStyle_ = s ? s : "";
      value_.clear();
      hasValue_ = false;
      valued_ = false;
    } else if (std::strcmp(el, "c") == 0) {
      // A cell outside a row is no field, but the added columns go right of it too.
      const char* ref = XmlAttribute(a, "r");
      const long col = ref ? ColumnOf(ref) : static_cast<long>(measuredNext_);
      if (col < 0) Fault("a cell out of place in row " + std::to_string(lastRow_));
      measuredNext_ = static_cast<size_t>(col) + 1;
      layout_->lastColumn = std::max(layout_->lastColumn, col);
    } else if (std::strcmp(el, "v") == 0 || (std::strcmp(el, "t") == 0 && type_ == "inlineStr" && phonetic_ == 0)) {
      inValue_ = true;
      hasValue_ = true;
      valued_ = true;
    } else if (std::strcmp(el, "f") == 0 || std::strcmp(el, "is") == 0) {
      valued_ = true;  // a formula without its result yet: nothing is added over it either
    } else if (std::strcmp(el, "mergeCell") == 0) {
      MergedRange m;
      if (!ParseMergedRange(XmlAttribute(a, "ref"), m)) return;
      if (layout_->merges.size() < kMaxLaidOutTags) layout_->merges.push_back(m);
      else layout_->manyMerges = true;
    } else if (std::strcmp(el, "rPh") == 0) {
      ++phonetic_;
    } else if (std::strcmp(el, "worksheet") == 0) {
      layout_->worksheet = Tag(a);
    } else if (std::strcmp(el, "dimension") == 0) {
      if (Room()) layout_->dimensions.push_back(Tag(a));
    } else if (std::strcmp(el, "autoFilter") == 0) {
      if (Room()) layout_->autoFilters.push_back(Tag(a));
    } else if (std::strcmp(el, "cols") == 0) {
      sawCols_ = true;
    } else if (std::strcmp(el, "col") == 0) {
      const char* max = XmlAttribute(a, "max");
      if (max) layout_->colsEnd = std::max<size_t>(layout_->colsEnd, std::strtoul(max, nullptr, 10));
    } else if (std::strcmp(el, "sheetData") == 0) {
      if (!sawCols_ && Room()) layout_->sheetDataStarts.push_back(xml_.EventOffset());
    }
  }

  SheetLayout::Tag Tag(const XML_Char** a) const {
    SheetLayout::Tag tag;
    tag.offset = xml_.EventOffset();
    tag.length = xml_.EventLength();
    for (size_t i = 0; a[i]; ++i) tag.attributes.emplace_back(a[i]);
    return tag;
  }
  bool Room() {
    if (++laidOutTags_ <= kMaxLaidOutTags) return true;
    layout_->overflow = true;
    return false;
  }

  void Text(const char* s, int len) {
    if (!inValue_) return;
    rowBytes_ += static_cast<size_t>(len);
    if (rowBytes_ > kMaxRowBytes)
      Fault("row " + std::to_string(row_.line) + " holds more than the " + std::to_string(kMaxRowBytes >> 20) +
            " MiB of text this program reads in a row");
    value_.append(s, static_cast<size_t>(len));
  }

  void End(const char* el) {
    if (std::strcmp(el, "v") == 0 || std::strcmp(el, "t") == 0) {
      inValue_ = false;
    } else if (std::strcmp(el, "rPh") == 0) {
      --phonetic_;
    } else if (std::strcmp(el, "cols") == 0) {
      if (xml_.EventLength() != 0 && Room()) layout_->colsEnds.push_back(xml_.EventOffset());
    } else if (std::strcmp(el, "c") == 0 && inRow_) {
      // The added columns go right of the values; a style alone is no value.
      if (valued_) layout_->lastValueColumn = std::max(layout_->lastValueColumn, static_cast<long>(column_));
      // A cell with no value (a style alone) is no field.
      if (!hasValue_) return;
      if (column_ >= kMaxListColumns)
        Fault("row " + std::to_string(row_.line) + " has a value in column " + ColumnName(column_) +
              "; a list of more than " + std::to_string(kMaxListColumns) + " columns is not read");
      std::string text;
      bool number = false;
      if (type_ == "s") {
        const size_t i = std::strtoul(value_.c_str(), nullptr, 10);
        if (value_.empty() || i >= strings_.Size())
          Fault("row " + std::to_string(row_.line) + " names a string the workbook does not hold");
        text = strings_.At(i);
        rowBytes_ += text.size();
        if (rowBytes_ > kMaxRowBytes)
          Fault("row " + std::to_string(row_.line) + " holds more than the " + std::to_string(kMaxRowBytes >> 20) +
                " MiB of text this program reads in a row");
      } else if (type_ == "b") {
        text = value_ == "1" ? "TRUE" : "FALSE";
      } else if (type_ == "n") {
        // A number as the sheet shows it: a code of format 000-0000 keeps
        // its zeros, a date is a date.
        if (!styles_.Shown(style_, value_, date1904_, text)) {
          text = value_;
          number = !value_.empty();
        }
      } else {
        text = UnescapedCellText(value_);
      }
      row_.fields.resize(column_ + 1);
      row_.numeric.resize(column_ + 1);
      row_.fields[column_] = std::move(text);
      row_.numeric[column_] = number;
    } else if (std::strcmp(el, "row") == 0 && inRow_) {
      inRow_ = false;
      nextColumn_ = 0;
      row_.sheetEnd = xml_.EventOffset();
      row_.sheetStyle = cellStyle_.empty() ? rowStyle_ : cellStyle_;
      // A row without a value (a style alone), like the rows a sheet
      // leaves out, is no row of the list: nothing is made of it.
      if (!row_.fields.empty()) ready_.push_back(std::move(row_));
    }
  }

  std::unique_ptr<ZipReader> book_;
  std::string entry_;
  bool date1904_;
  SharedStrings strings_;
  CellStyles styles_;
  XmlStream xml_;
  std::deque<TableRow> ready_;
  TableRow row_;
  size_t lastRow_ = 0;
  size_t column_ = 0, nextColumn_ = 0;
  size_t style_ = 0;
  size_t rowBytes_ = 0;
  std::string type_;
  std::string value_;
  bool inRow_ = false, inValue_ = false, hasValue_ = false, ended_ = false;
  bool valued_ = false;  // the cell under way has a value or a formula
  int phonetic_ = 0;
  std::shared_ptr<SheetLayout> layout_;
  size_t measuredNext_ = 0;  // the column of a cell that names none
  std::string rowStyle_, cellStyle_;
  bool sawCols_ = false;
  size_t laidOutTags_ = 0;
};

}  // namespace

bool StartsLikeZip(const std::string& b) { return b.size() >= 4 && b.compare(0, 4, "PK\x03\x04") == 0; }

std::vector<std::string> XlsxSheetNames(const std::string& path) {
  ZipReader book(path);
  std::vector<std::string> names;
  for (const auto& s : ReadBookInfo(book).sheets) names.push_back(s.name);
  return names;
}

std::vector<std::string> XlsxVisibleSheets(const std::string& path) {
  ZipReader book(path);
  std::vector<std::string> names;
  for (const auto& s : ReadBookInfo(book).sheets)
    if (!s.hidden) names.push_back(s.name);
  return names;
}

std::unique_ptr<TableReader> ReadXlsxTable(const std::string& path, const std::string& sheet, std::string* chosen,
                                           std::shared_ptr<const SheetLayout>* layout) {
  auto book = std::make_unique<ZipReader>(path);
  const BookInfo info = ReadBookInfo(*book);
  const SheetRef& ref = ChooseSheet(info, path, sheet);
  if (chosen) *chosen = ref.name;
  auto reader = std::make_unique<XlsxTableReader>(std::move(book), info, ref.entry);
  if (layout) *layout = reader->Layout();
  return reader;
}

}  // namespace brevanto::tables
