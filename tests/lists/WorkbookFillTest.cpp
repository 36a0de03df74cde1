// A workbook filled as an office keeps it: the workbook comes back whole,
// its sheet edited (the added columns at the end of the table's rows),
// every other part of the package byte for byte; the cells read as the
// sheet shows them; the sheet chosen as the workbook opens; crafted
// workbooks bounded or refused with nothing written.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "tests/lists/ListFixtures.h"

extern char** environ;

namespace {

// The entries of a zip archive and their unpacked bytes.
std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& path) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) throw std::runtime_error("cannot open " + path);
  std::vector<std::pair<std::string, std::string>> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (st.size) zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    entries.emplace_back(st.name, bytes);
  }
  zip_close(z);
  return entries;
}

std::string Entry(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& name) {
  for (const auto& [n, b] : entries)
    if (n == name) return b;
  return "(no " + name + ")";
}

// Sheet `sheet` (from 1) of `path` as a real spreadsheet program reads it,
// as CSV (UTF-8, cells as shown): LibreOffice Calc, headless, with a
// profile of its own.
std::string CsvByLibreOffice(const std::string& path, int sheet) {
  TempDir profile, out;
  // A UTF-8 locale: the file it writes is named for the sheet.
  std::vector<std::string> vars{"LC_ALL=C.UTF-8"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) vars.emplace_back(*e);
  std::vector<char*> env;
  for (auto& v : vars) env.push_back(v.data());
  env.push_back(nullptr);
  const Outcome o =
      RunProgram("/usr/bin/timeout",
                 {"120", "soffice", "-env:UserInstallation=file://" + profile.Path(), "--headless", "--convert-to",
                  "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false," + std::to_string(sheet),
                  "--outdir", out.Path(), path},
                 profile, env.data());
  EXPECT_EQ(o.status, 0) << o.err;
  // One file, named for the document and the sheet.
  const std::vector<std::string> written = out.Entries();
  return written.size() == 1 ? brevanto::ReadFileBytes(out.Path(written[0]))
                             : "(LibreOffice wrote nothing: " + o.out + o.err + ")";
}

// `utf8` in UTF-16 of the byte order `code` ("UTF-16LE", "UTF-16BE").
std::string Utf16(const std::string& utf8, const char* code) {
  iconv_t cd = iconv_open(code, "UTF-8");
  std::string in = utf8, out(utf8.size() * 4 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  iconv(cd, &from, &left, &to, &room);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

class WorkbookFill : public ::testing::Test {
 protected:
  void SetUp() override {
    data.Write("KadrelA.txt",
               J("1000000\r\n東京都千代田区\r\n1000005\r\n東京都千代田区丸の内\r\n1000001\r\n東京都千代田区千代田\r\n"
                 "0600000\r\n北海道札幌市中央区\r\n0600042\r\n北海道札幌市中央区大通西(1〜19丁目)\r\n"));
    data.Write("KadrelO.txt", "");
  }
  Outcome Fill(std::vector<std::string> args) {
    args.insert(args.begin(), {"fill", "--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ, "");
  }
  TempDir data, scratch, files;
};

// A customer list as offices keep one: a cover sheet first, the list on the
// active sheet under a merged title with its header in row 3, a code typed
// as a number shown 000-0000, dates, money, a formula, an autoFilter,
// widths, frozen panes, a comment, a hidden sheet and a defined name.
void WriteOfficeWorkbook(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* cover = workbook_add_worksheet(book, "表紙");
  worksheet_write_string(cover, 0, 0, "顧客名簿 2026年度", nullptr);
  lxw_worksheet* list = workbook_add_worksheet(book, "名簿");
  lxw_worksheet* hidden = workbook_add_worksheet(book, "設定");
  worksheet_write_string(hidden, 0, 0, "担当", nullptr);
  worksheet_hide(hidden);
  lxw_format* title = workbook_add_format(book);
  format_set_bold(title);
  format_set_font_size(title, 16);
  lxw_format* head = workbook_add_format(book);
  format_set_bold(head);
  format_set_bg_color(head, 0xDDEBF7);
  lxw_format* code = workbook_add_format(book);
  format_set_num_format(code, "000-0000");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy/mm/dd");
  lxw_format* money = workbook_add_format(book);
  format_set_num_format(money, "\"¥\"#,##0");
  worksheet_merge_range(list, 0, 0, 0, 5, "お客様一覧", title);
  const char* header[] = {"氏名", "郵便番号", "住所", "生年月日", "会費", "二年分"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(list, 2, c, header[c], head);
  struct {
    const char* name;
    double code;
    const char* address;
    lxw_datetime born;
    double fee;
  } rows[] = {{"山田 太郎", 600042, "札幌市中央区大通西5丁目", {1980, 1, 1, 0, 0, 0}, 12000},
              {"佐藤 花子", 1000001, "東京都千代田区丸の内1丁目", {1975, 12, 31, 0, 0, 0}, 8000}};
  for (lxw_row_t r = 0; r < 2; ++r) {
    auto& row = rows[r];
    worksheet_write_string(list, 3 + r, 0, row.name, nullptr);
    worksheet_write_number(list, 3 + r, 1, row.code, code);
    worksheet_write_string(list, 3 + r, 2, row.address, nullptr);
    worksheet_write_datetime(list, 3 + r, 3, &row.born, date);
    worksheet_write_number(list, 3 + r, 4, row.fee, money);
    const std::string formula = "=E" + std::to_string(4 + r) + "*2";
    worksheet_write_formula_num(list, 3 + r, 5, formula.c_str(), money, row.fee * 2);
  }
  worksheet_autofilter(list, 2, 0, 4, 5);
  worksheet_set_column(list, 0, 0, 14, nullptr);
  worksheet_set_column(list, 2, 2, 36, nullptr);
  worksheet_freeze_panes(list, 3, 0);
  worksheet_write_comment(list, 2, 1, "7桁で入力");
  worksheet_activate(list);
  workbook_define_name(book, "会員", "=名簿!$A$4:$F$5");
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write a workbook");
}

TEST_F(WorkbookFill, TheWorkbookComesBackWholeWithItsListSheetEdited) {
  const std::string in = files.Path("名簿.xlsx"), out = files.Path("out.xlsx");
  WriteOfficeWorkbook(in);
  const std::string before = brevanto::ReadFileBytes(in);
  const Outcome o = Fill({in, "--output", out});
  ASSERT_EQ(o.status, 3) << o.err;  // 不一致: a person must look
  EXPECT_EQ(brevanto::ReadFileBytes(in), before);

  // Read back as the sheet shows it: the active sheet, the code with its
  // zero, the dates as dates, the added columns after the table's last.
  // The cells as the sheet shows them, every one as it was: the code with
  // its zero, the dates as dates; the added columns after the last.
  const Table back = ReadTable(out);
  const Table cells = {{"お客様一覧"},
                       {"氏名", "郵便番号", "住所", "生年月日", "会費", "二年分"},
                       {"山田 太郎", "060-0042", "札幌市中央区大通西5丁目", "1980/01/01", "12000", "24000"},
                       {"佐藤 花子", "100-0001", "東京都千代田区丸の内1丁目", "1975/12/31", "8000", "16000"}};
  ASSERT_EQ(back.size(), cells.size());
  for (size_t r = 0; r < cells.size(); ++r) {
    std::vector<std::string> own = back[r];
    own.resize(std::max<size_t>(own.size(), 6));
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + static_cast<long>(cells[r].size())), cells[r]);
  }
  ASSERT_GE(back[2].size(), 9u);
  EXPECT_EQ(std::vector<std::string>(back[2].begin() + 6, back[2].begin() + 9),
            (std::vector<std::string>{"一致", "060-0042", "北海道札幌市中央区大通西5丁目"}));
  ASSERT_GE(back[3].size(), 10u);
  EXPECT_EQ(std::vector<std::string>(back[3].begin() + 6, back[3].begin() + 9),
            (std::vector<std::string>{"不一致", "100-0005", "東京都千代田区丸の内1丁目"}));

  // A real spreadsheet program opens it on the list and reads the verdicts.
  const std::string csv = CsvByLibreOffice(out, 2);
  EXPECT_NE(csv.find("山田 太郎,060-0042,札幌市中央区大通西5丁目,1980/01/01,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",一致,060-0042,北海道札幌市中央区大通西5丁目"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",不一致,100-0005,"), std::string::npos) << csv;

  // Every part but the list's sheet byte for byte: the cover, the hidden
  // sheet, styles, shared strings, the comment, the workbook with its
  // defined name and active tab.
  const auto original = ZipEntries(in), filled = ZipEntries(out);
  ASSERT_EQ(original.size(), filled.size());
  for (size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE(original[i].first);
    EXPECT_EQ(filled[i].first, original[i].first);
    if (original[i].first != "xl/worksheets/sheet2.xml") {
      EXPECT_EQ(filled[i].second, original[i].second);
    }
  }
  // The sheet: the original bytes, and only the added cells, the added
  // columns' widths and the wider dimension and autoFilter besides.
  const std::string sheet = Entry(original, "xl/worksheets/sheet2.xml");
  std::string edited = Entry(filled, "xl/worksheets/sheet2.xml");
  // Codes as text cells.
  EXPECT_NE(edited.find("<c r=\"H4\" t=\"inlineStr\"><is><t xml:space=\"preserve\">060-0042</t></is></c>"),
            std::string::npos);
  edited = std::regex_replace(
      edited, std::regex("<c r=\"[G-J][0-9]+\"[^>]*t=\"inlineStr\"><is><t[^>]*>[^<]*</t></is></c>"), "");
  EXPECT_EQ(edited.find("<c r=\"G"), std::string::npos);
  edited = std::regex_replace(edited, std::regex("<col min=\"(7|8|9|10)\"[^>]*/>"), "");
  ASSERT_NE(edited.find("<autoFilter ref=\"A3:J5\""), std::string::npos) << edited;
  edited.replace(edited.find("A3:J5"), 5, "A3:F5");
  ASSERT_NE(edited.find("<dimension ref=\"A1:J5\""), std::string::npos) << edited;
  edited.replace(edited.find("A1:J5"), 5, "A1:F5");
  EXPECT_EQ(edited, sheet);
}

TEST_F(WorkbookFill, TheAddedHeaderLooksLikeTheHeaderRow) {
  const std::string in = files.Path("h.xlsx");
  lxw_workbook* book = workbook_new(in.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "一覧");
  lxw_format* head = workbook_add_format(book);
  format_set_bold(head);
  worksheet_write_string(sheet, 0, 0, "住所", head);
  worksheet_write_string(sheet, 1, 0, "千代田区丸の内", nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  ASSERT_EQ(Fill({in, "--output", files.Path("o.xlsx")}).status, 0);
  const std::string original = Entry(ZipEntries(in), "xl/worksheets/sheet1.xml");
  const std::string edited = Entry(ZipEntries(files.Path("o.xlsx")), "xl/worksheets/sheet1.xml");
  std::smatch style;
  ASSERT_TRUE(std::regex_search(original, style, std::regex("<c r=\"A1\" s=\"([0-9]+)\"")));
  for (const char* cell : {"B1", "C1", "D1", "E1"})
    EXPECT_NE(edited.find(std::string("<c r=\"") + cell + "\" s=\"" + style[1].str() + "\" t=\"inlineStr\">"),
              std::string::npos)
        << cell << " in " << edited;
  // No <cols> before: one is made for the added columns' widths.
  EXPECT_NE(edited.find("<cols><col min=\"2\" max=\"2\""), std::string::npos) << edited;
}

// An OpenDocument spreadsheet as a spreadsheet program writes one: a cover
// table first, a hidden one, the list on the table it opens on, its header
// bold with a note, a code shown as 060-0042, two rows alike written once,
// empty cells and rows repeated out to the sheet's end.
void WriteOds(const std::string& path, const std::string& listTable = "") {
  const std::string ns =
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
  auto cell = [](const std::string& text, const std::string& more = "") {
    return "<table:table-cell" + more + " office:value-type=\"string\"><text:p>" + text +
           "</text:p></table:table-cell>";
  };
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content" + ns +
      " office:version=\"1.2\"><office:automatic-styles>"
      "<style:style style:name=\"ta1\" style:family=\"table\"><style:table-properties "
      "table:display=\"true\"/></style:style>"
      "<style:style style:name=\"ta2\" style:family=\"table\"><style:table-properties "
      "table:display=\"false\"/></style:style>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "</office:automatic-styles><office:body><office:spreadsheet>"
      "<table:table table:name=\"表紙\" table:style-name=\"ta1\"><table:table-column/><table:table-row>" +
      cell("顧客名簿") +
      "</table:table-row></table:table>"
      "<table:table table:name=\"旧\" table:style-name=\"ta2\"><table:table-column/><table:table-row>" +
      cell("住所") + "</table:table-row><table:table-row>" + cell("札幌市中央区大通西5丁目") +
      "</table:table-row></table:table>" +
      (!listTable.empty()
           ? listTable
           : "<table:table table:name=\"名簿\" table:style-name=\"ta1\"><table:table-column "
             "table:number-columns-repeated=\"3\"/>"
             "<table:table-row>" +
                 cell("氏名", " table:style-name=\"ce1\"") + cell("郵便番号", " table:style-name=\"ce1\"") +
                 "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\"><text:p>住所</text:p>"
                 "<office:annotation><text:p>メモ</text:p></office:annotation></table:table-cell></table:table-row>"
                 "<table:table-row>" +
                 cell("山田 太郎") +
                 "<table:table-cell office:value-type=\"float\" "
                 "office:value=\"600042\"><text:p>060-0042</text:p></table:table-cell>" +
                 cell("札幌市中央区大通西5丁目") +
                 "<table:table-cell table:number-columns-repeated=\"1021\"/></table:table-row>"
                 "<table:table-row table:number-rows-repeated=\"2\">" +
                 cell("同名") + "<table:table-cell/>" + cell("千代田区丸の内") +
                 "</table:table-row>"
                 "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
                 "table:number-columns-repeated=\"1024\"/>"
                 "</table:table-row></table:table>") +
      "</office:spreadsheet></office:body></office:document-content>";
  const std::string settings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings" + ns +
      " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
      "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
      "<config:config-item-map-entry><config:config-item config:name=\"ActiveTable\" config:type=\"string\">名簿"
      "</config:config-item></config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
      "</office:settings></office:document-settings>";
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
  WriteZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml", content},
                  {"settings.xml", settings},
                  {"META-INF/manifest.xml", manifest}});
}

TEST_F(WorkbookFill, AnOdsDocumentComesBackWholeWithItsTableEdited) {
  const std::string in = files.Path("名簿.ods"), out = files.Path("名簿_郵便番号.ods");
  WriteOds(in);
  const Outcome o = Fill({in});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(
      ReadTable(out),
      (Table{{"氏名", "郵便番号", "住所", "判定", "郵便番号（結果）", "住所（結果）", "備考"},
             {"山田 太郎", "060-0042", "札幌市中央区大通西5丁目", "一致", "060-0042", "北海道札幌市中央区大通西5丁目"},
             {"同名", "", "千代田区丸の内", "確定", "100-0005", "東京都千代田区丸の内"},
             {"同名", "", "千代田区丸の内", "確定", "100-0005", "東京都千代田区丸の内"}}));
  // Every entry but content.xml as it was, the mimetype first and stored.
  const auto original = ZipEntries(in), filled = ZipEntries(out);
  ASSERT_EQ(original.size(), filled.size());
  for (size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE(original[i].first);
    EXPECT_EQ(filled[i].first, original[i].first);
    if (original[i].first != "content.xml") {
      EXPECT_EQ(filled[i].second, original[i].second);
    }
  }
  const std::string bytes = brevanto::ReadFileBytes(out);
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  // The header's new cells in the header's style; the other tables as they were.
  const std::string content = Entry(filled, "content.xml");
  EXPECT_NE(
      content.find("<table:table-cell office:value-type=\"string\" table:style-name=\"ce1\"><text:p>判定</text:p>"),
      std::string::npos);
  const std::string before = Entry(original, "content.xml");
  EXPECT_EQ(content.substr(0, before.find("<table:table table:name=\"名簿\"")),
            before.substr(0, before.find("<table:table table:name=\"名簿\"")));
  // A real spreadsheet program opens it and reads the verdicts.
  const std::string csv = CsvByLibreOffice(out, 3);
  EXPECT_NE(csv.find(",札幌市中央区大通西5丁目,一致,060-0042,北海道札幌市中央区大通西5丁目"), std::string::npos) << csv;
  const std::string alike = "同名,,千代田区丸の内,確定,100-0005,東京都千代田区丸の内";
  ASSERT_NE(csv.find(alike), std::string::npos) << csv;
  EXPECT_NE(csv.find(alike, csv.find(alike) + 1), std::string::npos) << "both rows alike, each with its cells: " << csv;
}

// Documents made to ask for more than they hold, through the repetitions
// the format writes empty rows and cells with: bounded or refused.
TEST_F(WorkbookFill, CraftedOdsDocumentsAreBoundedOrRefused) {
  auto table = [](const std::string& rows) {
    return "<table:table table:name=\"名簿\"><table:table-column/><table:table-row><table:table-cell "
           "office:value-type=\"string\"><text:p>住所</text:p></table:table-cell></table:table-row>" +
           rows + "</table:table>";
  };
  const std::string address =
      "<table:table-cell office:value-type=\"string\"><text:p>千代田区丸の内</text:p></table:table-cell>";
  const struct {
    const char* name;
    std::string rows;
    size_t written;  // rows written, the header's included; 0: refused
    const char* message;
  } cases[] = {
      {"a million empty rows, then three alike",
       "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
       "table:number-columns-repeated=\"16384\"/>"
       "</table:table-row><table:table-row table:number-rows-repeated=\"3\">" +
           address + "</table:table-row>",
       4, ""},
      {"a value repeated over 2,000 columns",
       "<table:table-row><table:table-cell table:number-columns-repeated=\"2000\" office:value-type=\"string\">"
       "<text:p>x</text:p></table:table-cell></table:table-row>",
       0, "column"},
      {"a row alike two million times",
       "<table:table-row table:number-rows-repeated=\"2000000\">" + address + "</table:table-row>", 0,
       "past the last row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteOds(dir.Path("in.ods"), table(c.rows));
    const std::vector<std::string> entries = dir.Entries();
    const Outcome o = Fill({dir.Path("in.ods"), "--output", dir.Path("out.csv")});
    if (c.written == 0) {
      EXPECT_EQ(o.status, 2) << o.err;
      EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
      EXPECT_EQ(dir.Entries(), entries) << "nothing written";
    } else {
      ASSERT_EQ(o.status, 0) << o.err;
      const Table back = ReadTable(dir.Path("out.csv"));
      EXPECT_EQ(back.size(), c.written);
      EXPECT_EQ(back.back()[2], "100-0005");
    }
  }
}

TEST_F(WorkbookFill, TheSheetFilledIsTheOneTheWorkbookOpensOnNeverAHiddenOne) {
  const std::string in = files.Path("book.xlsx");
  lxw_workbook* book = workbook_new(in.c_str());
  lxw_worksheet* hidden = workbook_add_worksheet(book, "旧名簿");
  lxw_worksheet* shown = workbook_add_worksheet(book, "名簿");
  worksheet_write_string(hidden, 0, 0, "住所", nullptr);
  worksheet_write_string(hidden, 1, 0, "札幌市中央区大通西5丁目", nullptr);
  worksheet_write_string(shown, 0, 0, "住所", nullptr);
  worksheet_write_string(shown, 1, 0, "千代田区丸の内", nullptr);
  worksheet_activate(shown);
  worksheet_hide(hidden);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  ASSERT_EQ(Fill({in, "--output", files.Path("a.csv")}).status, 0);
  EXPECT_EQ(ReadTable(files.Path("a.csv"))[1][2], "100-0005");
  // Named, the hidden sheet is read.
  ASSERT_EQ(Fill({in, "--sheet", "旧名簿", "--output", files.Path("b.csv")}).status, 0);
  EXPECT_EQ(ReadTable(files.Path("b.csv"))[1][2], "060-0042");
}

namespace {

// `path` converted by LibreOffice, headless, into `format` ("ods") in
// `outDir`; the new file's path. Such a conversion records no sheet to
// open on.
std::string ConvertedByLibreOffice(const std::string& path, const std::string& format, const TempDir& outDir) {
  TempDir profile;
  const Outcome o = RunProgram("/usr/bin/timeout",
                               {"120", "soffice", "-env:UserInstallation=file://" + profile.Path(), "--headless",
                                "--convert-to", format, "--outdir", outDir.Path(), path},
                               profile, environ);
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string base = path.substr(path.rfind('/') + 1);
  return outDir.Path(base.substr(0, base.rfind('.')) + "." + format);
}

// A workbook whose first sheet (the one it opens on) is a cover, and
// whose list is on the sheets named in `lists`.
void WriteCoveredWorkbook(const std::string& path, const std::vector<std::string>& lists) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* cover = workbook_add_worksheet(book, "表紙");
  worksheet_write_string(cover, 0, 0, "顧客名簿", nullptr);
  worksheet_write_string(cover, 1, 0, "2026年度", nullptr);
  for (const auto& name : lists) {
    lxw_worksheet* list = workbook_add_worksheet(book, name.c_str());
    worksheet_write_string(list, 0, 0, "氏名", nullptr);
    worksheet_write_string(list, 0, 1, "住所", nullptr);
    worksheet_write_string(list, 1, 0, "山田", nullptr);
    worksheet_write_string(list, 1, 1, "千代田区丸の内", nullptr);
  }
  worksheet_activate(cover);
  if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write a workbook");
}

}  // namespace

TEST_F(WorkbookFill, AListOnAnotherSheetThanTheOneOpenedOnIsFound) {
  const std::string xlsx = files.Path("名簿.xlsx");
  WriteCoveredWorkbook(xlsx, {"名簿"});
  TempDir converted;
  const std::string ods = ConvertedByLibreOffice(xlsx, "ods", converted);
  for (const std::string& in : {xlsx, ods}) {
    SCOPED_TRACE(in);
    const Outcome o = Fill({in});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("read sheet \"名簿\" (the workbook opens on \"表紙\", which holds no list)"),
              std::string::npos)
        << o.err;
    const std::string out = in.substr(0, in.rfind('.')) + "_郵便番号" + in.substr(in.rfind('.'));
    const std::string csv = CsvByLibreOffice(out, 2);
    EXPECT_NE(csv.find("山田,千代田区丸の内,確定,100-0005,東京都千代田区丸の内"), std::string::npos) << csv;
    EXPECT_EQ(CsvByLibreOffice(out, 1).find("判定"), std::string::npos) << "the cover as it was";
  }
  // Two sheets hold a list: the person names one.
  const std::string two = files.Path("two.xlsx");
  WriteCoveredWorkbook(two, {"名簿", "旧名簿"});
  const std::vector<std::string> before = files.Entries();
  const Outcome several = Fill({two});
  EXPECT_EQ(several.status, 2);
  EXPECT_NE(several.err.find("sheet \"表紙\", the one the workbook opens on, holds no address or postal-code column; "
                             "sheets \"名簿\", \"旧名簿\" do: name one with --sheet"),
            std::string::npos)
      << several.err;
  EXPECT_EQ(files.Entries(), before) << "nothing written";
  EXPECT_EQ(Fill({two, "--sheet", "旧名簿"}).status, 0);
  const Outcome named = Fill({two, "--sheet", "表紙", "--output", files.Path("x.csv")});
  EXPECT_EQ(named.status, 2);
  EXPECT_NE(named.err.find("sheet \"表紙\": found no address column"), std::string::npos) << named.err;
}

// Headers drawn by hand, in each kind of table: 住所 merged over two
// columns (the town, then the block), a second 住所 (an agent's), and a
// phone column holding local numbers, which have a code's shape.
TEST_F(WorkbookFill, AHeaderIsReadAsItIsDrawn) {
  const Table rows = {{"氏名", "住所", "", "電話", "代理人", "住所"},
                      {"山田", "千代田区丸の内", "1-9-1", "234-5678", "佐藤", "札幌市中央区大通西5丁目"},
                      {"田中", "", "", "234-5679", "鈴木", "札幌市中央区大通西6丁目"},
                      {"上田", "札幌市中央区大通西", "7-1", "234-5670", "", ""}};
  const std::string xlsx = files.Path("form.xlsx");
  {
    lxw_workbook* book = workbook_new(xlsx.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "申請");
    lxw_format* centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty())
          worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                                 nullptr);
    worksheet_merge_range(sheet, 0, 1, 0, 2, "住所", centred);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  }
  TempDir converted;
  const std::string ods = ConvertedByLibreOffice(xlsx, "ods", converted);
  ASSERT_NE(Entry(ZipEntries(ods), "content.xml").find("table:number-columns-spanned=\"2\""), std::string::npos);
  files.Write("form.csv", CsvText(rows));
  for (const std::string& in : {files.Path("form.csv"), xlsx, ods}) {
    SCOPED_TRACE(in);
    const Outcome o = Fill({in});
    ASSERT_EQ(o.status, 3) << o.err;
    EXPECT_NE(o.err.find("address: 住所 (column 2) + column 3 (not 住所 (column 6)); postal code: none"),
              std::string::npos)
        << o.err;
    const std::string out = in.substr(0, in.rfind('.')) + "_郵便番号" + in.substr(in.rfind('.'));
    // Opened by a real spreadsheet program where it is a workbook.
    const std::string csv = in == xlsx || in == ods ? CsvByLibreOffice(out, 1) : brevanto::ReadFileBytes(out);
    EXPECT_NE(csv.find("確定,100-0005,東京都千代田区丸の内1-9-1"), std::string::npos) << csv;
    EXPECT_NE(csv.find("確定,060-0042,北海道札幌市中央区大通西7-1"), std::string::npos) << csv;
    // The applicant's empty address never takes the agent's.
    EXPECT_EQ(csv.find("060-0042,北海道札幌市中央区大通西6"), std::string::npos) << csv;
  }
}

// Unicode text as a spreadsheet program saves it (UTF-16 with a byte-order
// mark, tab-separated): read, and written back in the same encoding.
TEST_F(WorkbookFill, UnicodeTextComesBackAsUnicodeText) {
  const std::string text = "氏名\t住所\t郵便番号\r\n𠮷田 Café\t千代田区丸の内\t\r\n";
  for (const auto& [code, mark] :
       {std::pair<const char*, std::string>{"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"}}) {
    SCOPED_TRACE(code);
    TempDir dir;
    dir.Write("一覧.txt", mark + Utf16(text, code));
    const Outcome o = Fill({dir.Path("一覧.txt")});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string out = brevanto::ReadFileBytes(dir.Path("一覧_郵便番号.txt"));
    EXPECT_EQ(out, mark + Utf16("氏名\t住所\t郵便番号\t判定\t郵便番号（結果）\t住所（結果）\t備考\r\n"
                                "𠮷田 Café\t千代田区丸の内\t\t確定\t100-0005\t東京都千代田区丸の内\t\r\n",
                                code));
  }
}

TEST_F(WorkbookFill, CellsNoXmlCanCarryComeBackAsTheyWere) {
  // Fields that look like a workbook's escapes, numbers no sheet writes,
  // control characters: written so that the workbook is well-formed (read
  // back through an XML parser) and reads back the same.
  const Table rows = {{"住所", "メモ"},
                      {"千代田区丸の内", "_xD800_"},
                      {"千代田区丸の内", "_x0000_"},
                      {"千代田区丸の内", "inf"},
                      {"千代田区丸の内", "0x1A"},
                      {"千代田区丸の内", "a\x01z\x1A"},
                      {"千代田区丸の内", "<&>\"'"},
                      {"千代田区丸の内", "改行\r\nCR"}};
  const std::string csv = files.Path("odd.csv");
  files.Write("odd.csv", CsvText(rows));
  const Outcome o = Fill({csv, "--format", "xlsx", "--output", files.Path("odd.xlsx")});
  ASSERT_EQ(o.status, 0) << o.err;
  const Table back = ReadTable(files.Path("odd.xlsx"));
  ASSERT_EQ(back.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(back[r][1], rows[r][1]) << r;

  // A workbook's own escapes of characters no text holds read as U+FFFD,
  // never as a NUL or half a character.
  WriteZip(
      files.Path("esc.xlsx"),
      WorkbookParts("<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>住所</t></is></c>"
                    "<c t=\"inlineStr\"><is><t>メモ</t></is></c></row><row r=\"2\"><c "
                    "t=\"inlineStr\"><is><t>千代田区丸の内</t></is></c>"
                    "<c t=\"inlineStr\"><is><t>a_x0000_b_xD800_c_x0009_d</t></is></c></row></sheetData></worksheet>"));
  ASSERT_EQ(Fill({files.Path("esc.xlsx"), "--format", "csv", "--output", files.Path("esc.csv")}).status, 0);
  EXPECT_EQ(ReadTable(files.Path("esc.csv"))[1][1], "a\uFFFDb\uFFFDc\td");
}

// Workbooks made to ask for more than they hold: each read within what it
// holds (and written so), or refused with nothing written.
TEST_F(WorkbookFill, CraftedWorkbooksAreBoundedOrRefused) {
  auto inline_ = [](const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  };
  const std::string head = "<worksheet><sheetData><row r=\"1\">" + inline_("A1", "住所") + "</row>";
  const std::string tail = "</sheetData></worksheet>";
  std::string apart = head, xfd = head, styled = head, empty = head, past = head, wide = head;
  for (size_t r = 100001; r <= 1000001; r += 100000)
    apart += "<row r=\"" + std::to_string(r) + "\">" + inline_("A" + std::to_string(r), "千代田区丸の内") + "</row>";
  for (size_t r = 2; r < 300; ++r)
    xfd += "<row r=\"" + std::to_string(r) + "\">" + inline_("XFD" + std::to_string(r), "x") + "</row>";
  styled += "<row r=\"2\">" + inline_("A2", "千代田区丸の内") + "<c r=\"XFD2\" s=\"1\"/></row>";
  for (size_t r = 3; r < 200000; ++r) styled += "<row r=\"" + std::to_string(r) + "\" s=\"1\" customFormat=\"1\"/>";
  for (size_t r = 0; r < 300000; ++r) empty += "<row/>";
  empty += "<row>" + inline_("A300002", "千代田区丸の内") + "</row>";
  past += "<row r=\"1048577\">" + inline_("A1048577", "千代田区丸の内") + "</row>";
  wide += "<row r=\"2\">" + inline_("A2", std::string(1100000, 'x')) + "</row>";
  std::string strings = "<sst>";
  for (size_t i = 0; i < 500000; ++i)
    strings += i % 2 ? "<si/>" : "<si><t>" + std::to_string(i * 7919 % 1000003) + "</t></si>";
  strings += "<si><t>千代田区丸の内</t></si></sst>";
  auto withStrings = WorkbookParts(head + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>500000</v></c></row>" + tail);
  withStrings.emplace_back("xl/sharedStrings.xml", strings);
  auto bomb = WorkbookParts(head + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>" + tail);
  bomb.emplace_back("xl/sharedStrings.xml", "<sst><si><t>" + std::string(30 << 20, ' ') + "</t></si></sst>");

  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> zip;
    const char* format;
    size_t rows;          // rows written, the header's included; 0: refused
    const char* message;  // for a refusal
  } cases[] = {
      {"rows numbered 100,000 apart", WorkbookParts(apart + tail), "csv", 11, ""},
      {"rows numbered 100,000 apart, as a workbook", WorkbookParts(apart + tail), "xlsx", 11, ""},
      {"a value in column XFD", WorkbookParts(xfd + tail), "csv", 0, "column XFD"},
      {"a style in column XFD and 200,000 styled rows", WorkbookParts(styled + tail), "csv", 2, ""},
      {"a style alone in column XFD: the added columns right of the values", WorkbookParts(styled + tail), "xlsx", 2,
       ""},
      {"300,000 empty rows", WorkbookParts(empty + tail), "csv", 2, ""},
      {"a row past the last a sheet has", WorkbookParts(past + tail), "csv", 0, "past the last row"},
      {"a row of more than 1 MiB", WorkbookParts(wide + tail), "csv", 0, "MiB of text"},
      {"500,000 shared strings, half of them empty", withStrings, "csv", 2, ""},
      {"shared strings that expand 1,000 times", bomb, "csv", 0, "zip bomb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZip(dir.Path("in.xlsx"), c.zip);
    const std::string before = brevanto::ReadFileBytes(dir.Path("in.xlsx"));
    const std::vector<std::string> entries = dir.Entries();
    const std::string out = dir.Path(std::string("out.") + c.format);
    const Outcome o = Fill({dir.Path("in.xlsx"), "--output", out});
    EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("in.xlsx")), before);
    if (c.rows == 0) {
      EXPECT_EQ(o.status, 2) << o.err;
      EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
      EXPECT_EQ(dir.Entries(), entries) << "nothing written";
    } else {
      EXPECT_EQ(o.status, 0) << o.err;
      const Table back = ReadTable(out);
      EXPECT_EQ(back.size(), c.rows);
      EXPECT_EQ(back.back().back().empty() ? back.back()[back.back().size() - 3] : back.back()[2], "100-0005");
    }
  }
}

}  // namespace
