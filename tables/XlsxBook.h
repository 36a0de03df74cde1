// What the reader and the editor of an .xlsx workbook share: its sheets
// (which one is active, which are hidden), its shared strings, how its
// cells' number formats show a number, and the cell text conventions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/ZipArchive.h"

namespace brevanto::tables {

// The most a row or column number of a sheet can be.
constexpr size_t kMaxSheetRows = 1048576;
constexpr size_t kMaxSheetColumns = 16384;
// A list has at most this many columns: a cell with a value further right
// is refused, so that no row held in memory is wider.
constexpr size_t kMaxListColumns = 1024;
// The most text a row read from a sheet may hold.
constexpr size_t kMaxRowBytes = 1 << 20;
// The most strings a shared-string table may hold.
constexpr size_t kMaxSharedStrings = 16u << 20;

struct SheetRef {
  std::string name, entry;
  bool hidden = false;
};

struct BookInfo {
  std::vector<SheetRef> sheets;
  size_t active = 0;      // the sheet the workbook opens on
  bool date1904 = false;  // serial dates count from 1904
};

// Reads workbook.xml and its relations. Throws TableError.
BookInfo ReadBookInfo(ZipReader& book);
// True when the package declares its workbook part macro-enabled (an
// .xlsm, or an .xltm): a copy of it must keep that name's kind, or a
// spreadsheet program refuses it. Throws TableError.
bool IsMacroEnabledWorkbook(ZipReader& book);
// The sheet named `name`, else the active sheet, else (when that is
// hidden) the first visible one. Throws TableError naming the sheets.
const SheetRef& ChooseSheet(const BookInfo& info, const std::string& path, const std::string& name);

// The shared-string table, kept as one block of text.
class SharedStrings {
 public:
  // Reads xl/sharedStrings.xml when there is one. Throws TableError.
  void Read(ZipReader& book);
  size_t Size() const { return ends_.size(); }
  std::string_view At(size_t i) const {
    return std::string_view(text_).substr(i ? ends_[i - 1] : 0, ends_[i] - (i ? ends_[i - 1] : 0));
  }

 private:
  std::string text_;
  std::vector<uint32_t> ends_;
};

// How a cell style shows a number.
enum class NumberShape { Plain, Date, DateTime, Digits };

class CellStyles {
 public:
  // Reads xl/styles.xml when there is one. Throws TableError.
  void Read(ZipReader& book);
  // A number cell's value as the sheet shows it, for cells of style
  // `style` (the s attribute): a code of format 000-0000 as "060-0001", a
  // date as "1980/01/01". Sets `text` and returns true when the format
  // says so; false for a plain number.
  bool Shown(size_t style, std::string_view value, bool date1904, std::string& text) const;

 private:
  std::vector<NumberShape> shapes_;    // by style
  std::vector<std::string> patterns_;  // for Digits: the format, "000-0000"
};

// The column number (from 0) of a cell reference such as "AB12"; -1 when
// it has none or it lies past the last column of a sheet.
long ColumnOf(const char* ref);
// "A", "B", ... "XFD" for 0, 1, ... 16383.
std::string ColumnName(size_t column);
// Cell text escapes the characters XML cannot carry (a CR, control
// characters) as "_xHHHH_", and a literal "_xHHHH_" as "_x005F_xHHHH_".
std::string UnescapedCellText(const std::string& text);
// `utf8` as the text of an inline string or shared string: XML's own
// escapes, the "_xHHHH_" escapes above, a byte that is not UTF-8 as U+FFFD.
std::string EscapedCellText(std::string_view utf8);
// `text` with every byte that does not begin a well-formed UTF-8 character
// (and every half of a surrogate pair) as U+FFFD.
std::string WellFormedUtf8(std::string_view text);
// XML's escapes for an attribute value or text.
std::string EscapedXml(std::string_view text);
// True when `text` is a number as a sheet writes one ("12", "-3.5",
// "1E+30"), never "inf", "nan", "0x1A" or " 1".
bool IsSheetNumber(std::string_view text);

}  // namespace brevanto::tables
