// Which columns of a table hold the address and the postal code: found
// from the header row's names (住所, 所在地, address; 都道府県, 市区町村,
// 町域, 番地, 建物 as split parts; 郵便番号, 〒, zip, postal), else from what
// the first rows hold, or named by the person (a header name or a number
// from 1).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "lists/TableRow.h"

namespace brevanto::lists {

constexpr size_t kNoColumn = static_cast<size_t>(-1);

struct ColumnChoice {
  bool header = false;                  // the first row names the columns
  std::vector<size_t> addressColumns;   // from 0, joined in this order
  size_t codeColumn = kNoColumn;
  size_t width = 0;                     // the number of fields of the first row
};

// What the person asked for: empty strings for "find it".
struct ColumnRequest {
  std::vector<std::string> address;  // header names or numbers from 1, in UTF-8
  std::string code;
  bool noHeader = false;
};

// Decides from the first rows of the table (`rows`, all of which may be
// looked at; the first is the header when one is recognised). Throws
// std::invalid_argument with an English message when a requested column
// does not exist, or when neither an address nor a code column is found.
ColumnChoice ChooseColumns(const std::deque<TableRow>& rows, TextEncoding encoding, const ColumnRequest& request);

// The field as UTF-8 text, whatever the table's encoding.
std::string FieldUtf8(const std::string& field, TextEncoding encoding);

}  // namespace brevanto::lists
