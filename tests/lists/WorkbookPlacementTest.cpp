// The added columns as a person sees them in the workbook filled: right of
// the last value (formatting alone is no value), shown though the unused
// columns were hidden, never inside a merge, the cells' formatting around
// them kept; checked as LibreOffice Calc reads the file back. And a
// workbook with macros comes back as one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "tables/XmlStream.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "tests/lists/ListFixtures.h"

extern char** environ;

namespace {

using brevanto::tables::XmlAttribute;
using brevanto::tables::XmlStream;

// The unpacked bytes of the entry `name` of a zip archive; "" when it has none.
std::string ZipEntry(const std::string& path, const std::string& name) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return {};
  std::string bytes;
  zip_stat_t st;
  if (zip_stat(z, name.c_str(), 0, &st) == 0) {
    bytes.resize(st.size);
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (st.size) zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
  }
  zip_close(z);
  return bytes;
}

// A table as LibreOffice Calc reads it back.
struct CalcTable {
  std::vector<bool> hidden;                                // by column, as far as the table declares them
  std::map<std::pair<size_t, size_t>, std::string> texts;  // by (row, column), from 0
  std::vector<std::array<size_t, 3>> merges;               // row, column, columns spanned
  std::string failure;

  bool Hidden(size_t column) const { return column < hidden.size() && hidden[column]; }
  long ColumnOf(size_t row, const std::string& text) const {
    for (const auto& [at, t] : texts)
      if (at.first == row && t == text) return static_cast<long>(at.second);
    return -1;
  }
  std::string At(size_t row, size_t column) const {
    const auto found = texts.find({row, column});
    return found == texts.end() ? std::string() : found->second;
  }
};

size_t Repeat(const XML_Char** a, const char* name) {
  const char* n = XmlAttribute(a, name);
  return n ? std::strtoul(n, nullptr, 10) : 1;
}

// The table `name` of a flat OpenDocument file.
CalcTable ReadFlatTable(const std::string& path, const std::string& name) {
  CalcTable table;
  bool in = false, text = false;  // in the table, in a paragraph
  int paragraphs = 0;
  size_t row = 0, rowRepeat = 0, column = 0, cellRepeat = 1;
  std::string cell;
  XmlStream xml(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "table") == 0) {
          const char* n = XmlAttribute(a, "table:name");
          in = n && name == n;
        }
        if (!in) return;
        if (std::strcmp(el, "table-column") == 0) {
          const char* v = XmlAttribute(a, "table:visibility");
          const bool hide = v && std::strcmp(v, "visible") != 0;
          const size_t n = Repeat(a, "table:number-columns-repeated");
          if (table.hidden.size() + n <= 20000) table.hidden.insert(table.hidden.end(), n, hide);
        } else if (std::strcmp(el, "table-row") == 0) {
          row += rowRepeat;
          rowRepeat = Repeat(a, "table:number-rows-repeated");
          column = 0;
        } else if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
          const size_t span = Repeat(a, "table:number-columns-spanned");
          if (span > 1) table.merges.push_back({row, column, span});
          cell.clear();
          paragraphs = 0;
          cellRepeat = Repeat(a, "table:number-columns-repeated");
        } else if (std::strcmp(el, "p") == 0) {
          if (paragraphs++) cell += "\n";
          text = true;
        }
      },
      [&](const char* el) {
        if (std::strcmp(el, "table") == 0) in = false;
        if (!in) return;
        if (std::strcmp(el, "p") == 0) text = false;
        if (std::strcmp(el, "table-cell") == 0 || std::strcmp(el, "covered-table-cell") == 0) {
          if (!cell.empty()) table.texts[{row, column}] = cell;
          column += cellRepeat;
        }
      },
      [&](const char* s, int length) {
        if (in && text) cell.append(s, static_cast<size_t>(length));
      });
  xml.Feed(brevanto::ReadFileBytes(path), false, path, "fods");
  xml.Feed({}, true, path, "fods");
  return table;
}

// The table `name` of each of `paths` (of names unlike but for their
// extensions) as LibreOffice Calc, headless, reads it: converted to flat
// OpenDocument files, all at one start of the program.
std::vector<CalcTable> ReadByCalc(const std::vector<std::string>& paths, const std::string& name) {
  TempDir profile, out;
  std::vector<std::string> args{"300",        "soffice",      "-env:UserInstallation=file://" + profile.Path(),
                                "--headless", "--convert-to", "fods",
                                "--outdir",   out.Path()};
  args.insert(args.end(), paths.begin(), paths.end());
  const Outcome o = RunProgram("/usr/bin/timeout", args, profile, environ);
  std::vector<CalcTable> tables;
  for (const std::string& path : paths) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    const std::string flat = out.Path(path.substr(slash + 1, dot - slash - 1) + ".fods");
    if (o.status == 0 && ::access(flat.c_str(), R_OK) == 0) {
      tables.push_back(ReadFlatTable(flat, name));
    } else {
      tables.emplace_back();
      tables.back().failure = "LibreOffice wrote no " + flat + ": " + o.out + o.err;
    }
  }
  return tables;
}
const char* const kAdded[] = {"判定", "郵便番号（結果）", "住所（結果）", "備考"};

// Workbooks made as people make them (libxlsxwriter).
struct Book {
  lxw_workbook* book;
  lxw_worksheet* sheet;
  lxw_format* border;
};
Book NewBook(const std::string& path) {
  Book b;
  b.book = workbook_new(path.c_str());
  b.sheet = workbook_add_worksheet(b.book, "名簿");
  b.border = workbook_add_format(b.book);
  format_set_border(b.border, LXW_BORDER_THIN);
  return b;
}
void Rows(Book& b, const std::vector<std::vector<const char*>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c])
        worksheet_write_string(b.sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c], nullptr);
}
void Close(Book& b) {
  if (workbook_close(b.book) != LXW_NO_ERROR) throw std::runtime_error("cannot write a workbook");
}

// An .ods document of one table 名簿 with `columns` (its column
// declarations) and `rows`, its cell style ce2 bordered.
void WriteOdsTable(const std::string& path, const std::string& columns, const std::string& rows) {
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
      "<office:automatic-styles><style:style style:name=\"ce2\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:border=\"0.06pt solid #000000\"/></style:style></office:automatic-styles>"
      "<office:body><office:spreadsheet><table:table table:name=\"名簿\">" +
      columns + rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
  WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml", content},
                  {"META-INF/manifest.xml", manifest}});
}

std::string OdsCell(const std::string& text, const std::string& more = "") {
  return "<table:table-cell" + more + " office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}

class WorkbookPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    data.Write("KadrelA.txt", J("1000000\r\n東京都千代田区\r\n1000005\r\n東京都千代田区丸の内\r\n"));
    data.Write("KadrelO.txt", "");
  }
  Outcome Fill(std::vector<std::string> args) {
    args.insert(args.begin(), {"fill", "--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ, "");
  }
  TempDir data, scratch, files;
};

TEST_F(WorkbookPlacement, TheAddedColumnsShowRightOfTheValuesOutsideEveryMerge) {
  const std::string bordered = "<table:table-cell table:style-name=\"ce2\" table:number-columns-repeated=\"10\"/>";
  const struct {
    const char* name;
    const char* file;
    void (*make)(const std::string& path, const std::string& bordered);
    size_t verdictColumn;                       // where 判定 must land, from 0
    std::vector<std::array<size_t, 3>> merges;  // that must stay: row, column, columns spanned
  } cases[] = {
      {"the unused columns hidden, F:XFD",
       "hidden.xlsx",
       [](const std::string& path, const std::string&) {
         Book b = NewBook(path);
         Rows(b, {{"氏名", "住所", "所属", "区分", "入会"}, {"山田", "千代田区丸の内", "総務", "A", "2020"}});
         lxw_row_col_options hide{1, 0, 0};
         worksheet_set_column_opt(b.sheet, 5, 16383, LXW_DEF_COL_WIDTH, nullptr, &hide);
         Close(b);
       },
       5,
       {}},
      {"備考 merged over D:F",
       "merged.xlsx",
       [](const std::string& path, const std::string&) {
         Book b = NewBook(path);
         Rows(b, {{"氏名", "住所", "区分"}, {"山田", "千代田区丸の内", "A"}});
         worksheet_merge_range(b.sheet, 0, 3, 0, 5, "備考", b.border);
         worksheet_merge_range(b.sheet, 1, 3, 1, 5, "連絡は午前", b.border);
         Close(b);
       },
       6,
       {{0, 3, 3}, {1, 3, 3}}},
      {"an empty styled cell at XFD",
       "xfd.xlsx",
       [](const std::string& path, const std::string&) {
         Book b = NewBook(path);
         Rows(b, {{"氏名", "住所"}, {"山田", "千代田区丸の内"}});
         worksheet_write_blank(b.sheet, 0, 16383, b.border);
         Close(b);
       },
       2,
       {}},
      {"bordered empty cells out to Z",
       "bordered.xlsx",
       [](const std::string& path, const std::string&) {
         Book b = NewBook(path);
         for (lxw_row_t r = 0; r < 3; ++r)
           for (lxw_col_t c = 2; c < 26; ++c) worksheet_write_blank(b.sheet, r, c, b.border);
         Rows(b, {{"氏名", "住所"}, {"山田", "千代田区丸の内"}, {"佐藤", "千代田区丸の内"}});
         Close(b);
       },
       2,
       {}},
      {"an .ods with bordered empty cells at the rows' ends",
       "bordered.ods",
       [](const std::string& path, const std::string& cells) {
         WriteOdsTable(path, "<table:table-column table:number-columns-repeated=\"12\"/>",
                       "<table:table-row>" + OdsCell("氏名") + OdsCell("住所") + cells + "</table:table-row>" +
                           "<table:table-row>" + OdsCell("山田") + OdsCell("千代田区丸の内") + cells +
                           "</table:table-row>");
       },
       2,
       {}},
      {"an .ods with the unused columns hidden",
       "hidden.ods",
       [](const std::string& path, const std::string&) {
         WriteOdsTable(path,
                       "<table:table-column table:number-columns-repeated=\"2\"/><table:table-column "
                       "table:visibility=\"collapse\" table:number-columns-repeated=\"16382\"/>",
                       "<table:table-row>" + OdsCell("氏名") + OdsCell("住所") + "</table:table-row>" +
                           "<table:table-row>" + OdsCell("山田") + OdsCell("千代田区丸の内") + "</table:table-row>");
       },
       2,
       {}},
      {"an .ods with 備考 merged over C:E",
       "merged.ods",
       [](const std::string& path, const std::string&) {
         WriteOdsTable(path, "<table:table-column table:number-columns-repeated=\"5\"/>",
                       "<table:table-row>" + OdsCell("氏名") + OdsCell("住所") +
                           OdsCell("備考", " table:number-columns-spanned=\"3\" table:number-rows-spanned=\"1\"") +
                           "<table:covered-table-cell table:number-columns-repeated=\"2\"/></table:table-row>" +
                           "<table:table-row>" + OdsCell("山田") + OdsCell("千代田区丸の内") +
                           "<table:table-cell table:number-columns-repeated=\"3\"/></table:table-row>");
       },
       5,
       {{0, 2, 3}}},
  };
  std::vector<std::string> outputs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = files.Path(c.file);
    std::string out = std::string("out_") + c.file;
    out = files.Path(out.replace(out.rfind('.'), 1, "_") + std::string(c.file).substr(std::string(c.file).rfind('.')));
    outputs.push_back(out);
    c.make(in, bordered);
    const Outcome o = Fill({in, "--output", out});
    ASSERT_EQ(o.status, 0) << o.err;
    // Our own reader reads it (a cell out of column order is refused there).
    const Table back = ReadTable(out);
    ASSERT_GE(back.size(), 2u);
    ASSERT_EQ(back[0].size(), c.verdictColumn + 4) << "no cell right of the added ones holds a value";
    EXPECT_EQ(back[1][c.verdictColumn + 1], "100-0005");
  }
  const std::vector<CalcTable> calcs = ReadByCalc(outputs, "名簿");
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    const CalcTable& calc = calcs[k];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(calc.failure.empty()) << calc.failure;
    EXPECT_EQ(calc.ColumnOf(0, "判定"), static_cast<long>(c.verdictColumn));
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(calc.At(0, c.verdictColumn + i), kAdded[i]);
      EXPECT_FALSE(calc.Hidden(c.verdictColumn + i)) << kAdded[i] << " is hidden";
    }
    EXPECT_EQ(calc.At(1, c.verdictColumn), "確定");
    EXPECT_EQ(calc.At(1, c.verdictColumn + 2), "東京都千代田区丸の内");
    EXPECT_EQ(calc.merges, c.merges) << "the merges as they were, none over the added columns";
  }
  // The formatting around the added cells kept: the bordered cells after
  // them, the added data cells bordered as the cells they took the place of.
  const std::string sheet = ZipEntry(files.Path("out_bordered_xlsx.xlsx"), "xl/worksheets/sheet1.xml");
  std::smatch style;
  ASSERT_TRUE(std::regex_search(sheet, style, std::regex("<c r=\"Z2\" s=\"([0-9]+)\"/>"))) << sheet;
  EXPECT_NE(sheet.find("<c r=\"C2\" s=\"" + style[1].str() + "\" t=\"inlineStr\">"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"G2\" s=\"" + style[1].str() + "\"/>"), std::string::npos) << sheet;
  const std::string content = ZipEntry(files.Path("out_bordered_ods.ods"), "content.xml");
  EXPECT_NE(content.find("<table:table-cell office:value-type=\"string\" table:style-name=\"ce2\"><text:p>確定"),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("</table:table-cell><table:table-cell table:style-name=\"ce2\" "
                         "table:number-columns-repeated=\"6\"/></table:table-row>"),
            std::string::npos)
      << content;
  // The hidden columns after the added ones stay hidden.
  const std::string hidden = ZipEntry(files.Path("out_hidden_xlsx.xlsx"), "xl/worksheets/sheet1.xml");
  EXPECT_NE(hidden.find("min=\"10\" max=\"16384\""), std::string::npos) << hidden;
}

TEST_F(WorkbookPlacement, AWorkbookWithMacrosComesBackWithThem) {
  files.Write("vbaProject.bin", "macros of the office, kept as they are");
  const std::string in = files.Path("名簿.xlsm");
  Book b = NewBook(in);
  Rows(b, {{"氏名", "住所"}, {"山田", "千代田区丸の内"}});
  ASSERT_EQ(workbook_add_vba_project(b.book, files.Path("vbaProject.bin").c_str()), LXW_NO_ERROR);
  Close(b);
  const std::vector<std::string> before = files.Entries();

  // Named as another kind, it is refused with nothing written.
  Outcome o = Fill({in, "--output", files.Path("x.xlsx")});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("name it .xlsm"), std::string::npos) << o.err;
  EXPECT_EQ(files.Entries(), before);

  o = Fill({in});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string out = files.Path("名簿_郵便番号.xlsm");
  EXPECT_NE(ZipEntry(out, "[Content_Types].xml").find("application/vnd.ms-excel.sheet.macroEnabled.main+xml"),
            std::string::npos);
  EXPECT_EQ(ZipEntry(out, "xl/vbaProject.bin"), "macros of the office, kept as they are");
  EXPECT_NE(ZipEntry(out, "xl/_rels/workbook.xml.rels").find("vbaProject.bin"), std::string::npos);
  const CalcTable calc = ReadByCalc({out}, "名簿")[0];
  ASSERT_TRUE(calc.failure.empty()) << calc.failure;
  EXPECT_EQ(calc.At(1, 3), "100-0005");

  // A workbook without macros is never named as one.
  WriteWorkbook(files.Path("plain.xlsx"), {{"住所"}, {"千代田区丸の内"}});
  o = Fill({files.Path("plain.xlsx"), "--output", files.Path("plain.xlsm")});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("name it .xlsx"), std::string::npos) << o.err;
}

}  // namespace
