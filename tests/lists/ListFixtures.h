// Tables for the fill tests: made as a person's program would make them,
// and read back through the reader under test.
#pragma once

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tables/TableFile.h"
#include "tests/lists/TableText.h"
#include "tests/tables/ZipFixtures.h"

// Every row of a table file, as the program reads it.
inline Table ReadTable(const std::string& path) {
  auto table = brevanto::tables::OpenTable(path);
  Table rows;
  brevanto::tables::TableRow row;
  while (table.reader->Next(row)) rows.push_back(row.fields);
  return rows;
}

// A workbook of one sheet with UTF-8 strings; the fields of `numberColumn`
// that are all digits are written as numbers, as a spreadsheet keeps a
// postal code typed in.
// `autoFilterRow` (from 0) puts a spreadsheet's filter on that row, as
// people mark a header that stands below a title.
inline void WriteWorkbook(const std::string& path, const Table& rows, size_t numberColumn = static_cast<size_t>(-1),
                          size_t autoFilterRow = static_cast<size_t>(-1)) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "名簿");
  if (autoFilterRow < rows.size() && !rows[autoFilterRow].empty())
    worksheet_autofilter(sheet, static_cast<lxw_row_t>(autoFilterRow), 0, static_cast<lxw_row_t>(rows.size() - 1),
                         static_cast<lxw_col_t>(rows[autoFilterRow].size() - 1));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& f = rows[r][c];
      const bool digits = !f.empty() && f.find_first_not_of("0123456789") == std::string::npos;
      if (c == numberColumn && digits && r > (autoFilterRow < rows.size() ? autoFilterRow : 0))
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), std::stod(f), nullptr);
      else if (!f.empty())
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), f.c_str(), nullptr);
    }
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write a workbook");
}
