// A filled list read for its labels: the columns fill added (判定, 郵便番号
// （結果）, 住所（結果）, and バーコード情報 when filled with --barcode) and
// the addressee's name, found as the address column is found (氏名, 名前,
// 宛名, 会社名...; 姓 and 名 joined) or named by the person.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "labels/LabelContent.h"

namespace brevanto::labels {

constexpr size_t kNoNameColumn = static_cast<size_t>(-1);

struct TNameColumns {
  size_t first = kNoNameColumn;   // the name, or the family name
  size_t second = kNoNameColumn;  // the given name, joined after a blank
};

// The name column(s) among a header's `names` (UTF-8): `asked` by its name
// or its number from 1 when given, else found. Throws std::invalid_argument
// for an asked column that is not there.
TNameColumns FindNameColumns(const std::vector<std::string>& names, const std::string& asked);

struct TFilledList {
  std::vector<TLabelRow> rows;
  std::string nameColumn;  // "氏名", "姓＋名"; "" when there is none
  bool hasBarcodeInfo = false;
};

// Reads the list at `path` (CSV, TSV, .xlsx, .ods; `sheet` of a workbook,
// empty for the one it opens on). Throws std::invalid_argument (not a
// filled list, a name column that is not there), tables::TableError and
// StoreError as reading a list does.
TFilledList ReadFilledList(const std::string& path, const std::string& nameColumn, const std::string& sheet);

}  // namespace brevanto::labels
