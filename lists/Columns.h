// Which row of a table is its header and which columns hold the address
// and the postal code, found as a person finds them: the header may stand
// below a title and blank rows; its names compare without blanks and
// across widths (所　在　地 = 所在地); one whole address column wins over
// split parts (都道府県, 市区町村, 町域, 番地, 建物), which are joined only
// when there is no whole one; a column whose name says code, ID, number,
// reading or phone is never an address; of several whole address columns
// (自宅住所, 勤務先住所) one is used. What the names do not tell, the first
// rows' values may. The person may name the header row and the columns (a
// header name or a number from 1).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tables/TableRow.h"

namespace brevanto::lists {

constexpr size_t kNoColumn = static_cast<size_t>(-1);

struct ColumnChoice {
  bool header = false;                  // a row names the columns
  size_t headerRow = 0;                 // rows before the header (title, blank rows), written back unjudged
  size_t headerLine = 0;                // the header's line in the file (a sheet's row number), from 1
  std::vector<size_t> addressColumns;   // from 0, joined in this order
  size_t codeColumn = kNoColumn;
  size_t width = 0;                      // the number of fields of the header row (else of the first row)
  std::vector<std::string> names;        // the header's names (UTF-8), for messages; empty without a header
  std::vector<size_t> addressLeftAside;  // other whole address columns, not used (自宅住所 beside 勤務先住所)
  std::vector<size_t> addressWhenBlank;  // the split parts beside a whole address, for a row that leaves it blank
  // Split columns beside the address that name its prefecture and its
  // municipality (都道府県, 市区町村, 所在地_都道府県): they complete an
  // address that leaves them out. kNoColumn when there is none.
  size_t prefectureColumn = kNoColumn;
  size_t municipalityColumn = kNoColumn;
  // The code column's values show that a spreadsheet dropped their leading
  // zeros (most are five or six digits): a text of five or six digits is
  // then a code. A number cell of a workbook always is.
  bool codeZerosLost = false;
};

// What the person asked for: empty strings for "find it".
struct ColumnRequest {
  std::vector<std::string> address;  // header names or numbers from 1, in UTF-8
  std::string code;
  bool noHeader = false;
  size_t headerRow = 0;  // the header's line in the file (a sheet's row number) from 1 (--header-row), 0 to find it
  // A row the table itself marks as its header (a workbook's autoFilter or
  // table range), from 1; 0 for none.
  size_t headerHint = 0;
  // Whether 7 digits (a code) belong to a town the address (UTF-8) lies
  // in: a bare 7-digit column is the code column only when its values do.
  // Without it, such a column is not taken for codes.
  std::function<bool(const std::string& digits, const std::string& address)> codeFitsAddress;
};

// Decides from the first rows of the table (`rows`, all of which may be
// looked at). Throws std::invalid_argument with an English message when a
// requested column or header row does not exist, or when neither an
// address nor a code column is found.
ColumnChoice ChooseColumns(const std::deque<tables::TableRow>& rows, tables::TextEncoding encoding,
                           const ColumnRequest& request);

// "header row 3; address: 所在地 (column 2); postal code: 郵便番号 (column 8)",
// for the summary of a fill.
std::string DescribeColumns(const ColumnChoice& choice);

// The field as UTF-8 text, whatever the table's encoding.
std::string FieldUtf8(const std::string& field, tables::TextEncoding encoding);

}  // namespace brevanto::lists
