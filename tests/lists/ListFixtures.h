// Tables for the fill tests: made as a person's program would make them,
// and read back through the reader under test.
#pragma once

#include <xlsxwriter.h>
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tables/TableFile.h"
#include "tests/lists/TableText.h"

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

// A workbook's archive written entry by entry, for the broken ones.
inline void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("cannot create a zip archive");
  for (const auto& [name, bytes] : entries) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
  }
  if (zip_close(z) != 0) throw std::runtime_error("cannot write a zip archive");
}

// The parts a reader of one sheet needs, around `sheetXml`.
inline std::vector<std::pair<std::string, std::string>> WorkbookParts(const std::string& sheetXml) {
  return {{"xl/workbook.xml",
           "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {"xl/worksheets/sheet1.xml", sheetXml}};
}
