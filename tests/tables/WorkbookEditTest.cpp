// Editing a workbook's sheet with the places its reader found (the sheet
// parsed once for the rows and the edit) writes what the editor with a
// parse of its own writes, and a sheet that changed in between is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/TableWriter.h"
#include "tests/TempDir.h"
#include "tests/tables/ZipFixtures.h"

using namespace brevanto::tables;

namespace {

constexpr char kSheet[] = "xl/worksheets/sheet1.xml";

std::string Cell(const std::string& ref, const std::string& text, const std::string& more = "") {
  return "<c r=\"" + ref + "\"" + more + " t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Reads `in` and writes it to `out` as a filler does: the rows above the
// header given nothing, the header the added columns' names, the rows after
// it their results (some none at all). With `laidOut` the editor takes its
// places from the reader; else it parses the sheet itself. `change` is
// called between the reading of the first rows and the making of the editor.
void Fill(const std::string& in, const std::string& out, bool laidOut, size_t titleRows,
          const std::function<void()>& change = {}) {
  OpenedTable table = OpenTable(in);
  table.reader->Peek(titleRows + 2);
  if (change) change();
  OutputOptions options;
  options.xlsx = true;
  options.sourceWorkbook = in;
  options.sheetName = table.sheet;
  if (laidOut) options.sheetLayout = table.layout;
  auto writer = CreateWriter(options, out, TextEncoding::Utf8);
  TableRow row;
  for (size_t i = 0; table.reader->Next(row); ++i) {
    if (i < titleRows) writer->WriteRow(row, 0, {});
    else if (i == titleRows) writer->WriteRow(row, 0, {"判定", "郵便番号", "備考"});
    else if (i % 4 == 0) writer->WriteRow(row, 0, {"", "", ""});
    else writer->WriteRow(row, 0, {"一致", "100-000" + std::to_string(i % 10), i % 2 ? "a<&>\"b" : ""});
  }
  writer->Commit();
}

TEST(WorkbookEdit, ThePlacesTheReaderFoundEditTheSheetAsItsOwnParseDoes) {
  std::string rows;
  for (int r = 4; r < 40; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\">" +
            Cell("A" + std::to_string(r), "東京都千代田区" + std::to_string(r)) +
            (r % 5 ? "" : Cell("D" + std::to_string(r), "x")) + "</row>";
  const std::string ns = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const struct {
    const char* name;
    std::string sheet;
    size_t titleRows;
  } cases[] = {
      {"the least a sheet has",
       "<worksheet><sheetData><row r=\"1\">" + Cell("A1", "住所") + "</row><row r=\"2\">" + Cell("A2", "丸の内") +
           "</row></sheetData></worksheet>",
       0},
      {"a title, a styled header, widths, a filter and rows left out",
       "<worksheet" + ns + "><dimension ref=\"A1:D39\"/><cols><col min=\"1\" max=\"2\" width=\"30\"/></cols>" +
           "<sheetData><row r=\"1\">" + Cell("A1", "名簿") + "</row><row r=\"2\"/>" +
           "<row r=\"3\" s=\"4\" customFormat=\"1\">" + Cell("A3", "住所", " s=\"7\"") +
           Cell("D3", "氏名", " s=\"8\"") + "</row>" + rows +
           "<row r=\"45\" s=\"1\" customFormat=\"1\"/><row r=\"46\"><c r=\"H46\" s=\"2\"/></row>" +
           "</sheetData><autoFilter ref=\"A3:D39\"/></worksheet>",
       1},
      {"elements with a prefix, a header styled by its row, columns that reach the added ones",
       "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:dimension ref=\"A3\"/>"
       "<x:cols><x:col min=\"1\" max=\"6\" width=\"12\"/></x:cols><x:sheetData>"
       "<x:row r=\"3\" s=\"4\" customFormat=\"true\"><x:c r=\"A3\" t=\"inlineStr\"><x:is><x:t>住所</x:t></x:is></x:c>"
       "<x:c r=\"B3\"/></x:row><x:row><x:c t=\"inlineStr\"><x:is><x:t>丸の内</x:t></x:is></x:c></x:row>"
       "</x:sheetData><x:autoFilter ref=\"A3:B4\"/></x:worksheet>",
       0},
      {"an empty list of columns and a filter that stops short",
       "<worksheet><cols/><sheetData><row r=\"1\">" + Cell("A1", "住所") + Cell("C1", "x") + "</row>" + rows +
           "</sheetData><autoFilter ref=\"A1:B39\"/></worksheet>",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZip(dir.Path("in.xlsx"), WorkbookParts(c.sheet));
    Fill(dir.Path("in.xlsx"), dir.Path("once.xlsx"), true, c.titleRows);
    Fill(dir.Path("in.xlsx"), dir.Path("twice.xlsx"), false, c.titleRows);
    const std::string once = ZipEntry(dir.Path("once.xlsx"), kSheet);
    EXPECT_EQ(once, ZipEntry(dir.Path("twice.xlsx"), kSheet));
    EXPECT_NE(once.find("郵便番号"), std::string::npos) << once;
    EXPECT_NE(once.find("100-0001"), std::string::npos) << once;
  }
}

// A sheet whose layout asks for more than insertions at its rows' ends
// (columns hidden over the added ones, a merge in their way, cells with a
// style alone where they go): the reader's places are handed to a parse,
// and both editors place the added columns alike.
TEST(WorkbookEdit, ASheetThatAsksForMoreIsEditedByAParseEitherWay) {
  TempDir dir;
  const std::string sheet =
      "<worksheet><cols><col min=\"3\" max=\"16384\" hidden=\"1\" style=\"5\"/></cols>"
      "<sheetData><row r=\"1\">" +
      Cell("A1", "住所") + Cell("B1", "備考") + "<c r=\"E1\" s=\"3\"/><c r=\"Z1\" s=\"3\"/></row><row r=\"2\">" +
      Cell("A2", "丸の内") + "<c r=\"D2\" s=\"3\"></c><c r=\"XFD2\" s=\"3\"/></row>" +
      "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B1:C1\"/></mergeCells></worksheet>";
  WriteZip(dir.Path("in.xlsx"), WorkbookParts(sheet));
  Fill(dir.Path("in.xlsx"), dir.Path("once.xlsx"), true, 0);
  Fill(dir.Path("in.xlsx"), dir.Path("twice.xlsx"), false, 0);
  const std::string edited = ZipEntry(dir.Path("once.xlsx"), kSheet);
  EXPECT_EQ(edited, ZipEntry(dir.Path("twice.xlsx"), kSheet));
  // Right of the merge B1:C1, shown, the hidden columns split around them.
  EXPECT_NE(edited.find("<col min=\"3\" max=\"3\" hidden=\"1\" style=\"5\"/><col min=\"4\" max=\"4\""),
            std::string::npos)
      << edited;
  EXPECT_NE(edited.find("<col min=\"7\" max=\"16384\" hidden=\"1\" style=\"5\"/>"), std::string::npos) << edited;
  // The styled cells they land on give them their style, in column order.
  EXPECT_NE(edited.find("<c r=\"D1\" t=\"inlineStr\">"), std::string::npos) << edited;
  EXPECT_NE(
      edited.find("<c r=\"E1\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">郵便番号</t></is></c>"
                  "<c r=\"F1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">備考</t></is></c><c r=\"Z1\" s=\"3\"/>"),
      std::string::npos)
      << edited;
  EXPECT_NE(edited.find("<c r=\"D2\" s=\"3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">一致</t>"),
            std::string::npos)
      << edited;
  EXPECT_NE(edited.find("</c><c r=\"XFD2\" s=\"3\"/></row>"), std::string::npos) << edited;
}

TEST(WorkbookEdit, ASheetThatChangedAfterItWasReadIsRefusedAndNothingWritten) {
  TempDir dir;
  const std::string sheet = "<worksheet><sheetData><row r=\"1\">" + Cell("A1", "住所") + "</row><row r=\"2\">" +
                            Cell("A2", "丸の内") + "</row></sheetData></worksheet>";
  WriteZip(dir.Path("in.xlsx"), WorkbookParts(sheet));
  const auto replaced = [&] {
    WriteZip(dir.Path("new.xlsx"), WorkbookParts("<worksheet>  " + sheet.substr(11)));
    ASSERT_EQ(std::rename(dir.Path("new.xlsx").c_str(), dir.Path("in.xlsx").c_str()), 0);
  };
  try {
    Fill(dir.Path("in.xlsx"), dir.Path("out.xlsx"), true, 0, replaced);
    ADD_FAILURE() << "no error";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("changed"), std::string::npos) << e.what();
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.xlsx"});
}

}  // namespace
