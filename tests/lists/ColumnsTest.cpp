// Finding the table as a person finds it: the header below title rows,
// one whole address column, never a code or reading column, and codes as
// people and spreadsheets write them.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "lists/CodeField.h"
#include "lists/Columns.h"
#include "tests/TestText.h"

using namespace brevanto::lists;
using namespace brevanto::tables;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::deque<TableRow> Table(const Rows& r) {
  std::deque<TableRow> out;
  for (const auto& f : r) out.push_back(TableRow{f, {}, 0, 0, {}});
  return out;
}

}  // namespace

TEST(ColumnsFound, AsAPersonFindsThem) {
  const struct {
    const char* name;
    Rows table;
    size_t headerRow;
    std::vector<size_t> address;
    size_t code;
    std::vector<size_t> leftAside;
  } cases[] = {
      {"the header below a title and a blank row, its names spaced out",
       {{"医療機関一覧"},
        {},
        {"No", "登録番号", "名称", "〒", "所　　在　　地"},
        {"1", "2310001", "a", "506-0021", "b"}},
       2,
       {4},
       3,
       {}},
      {"the open-data form: the whole address wins, codes and IDs never joined",
       {{"全国地方公共団体コード", "ID", "名称", "所在地_全国地方公共団体コード", "町字ID", "所在地_連結表記",
         "所在地_都道府県", "所在地_市区町村", "所在地_町字", "所在地_番地以下", "建物名等(方書)", "郵便番号"},
        {"212032", "1", "a", "212032", "", "岐阜県高山市名田町2-74-1", "岐阜県", "高山市", "名田町", "2-74-1", "",
         "5060021"}},
       0,
       {5},
       11,
       {}},
      {"split parts only: joined in order, the reading left out",
       {{"名称", "住所フリガナ", "都道府県", "市区町村", "町域", "番地", "電話番号"}},
       0,
       {2, 3, 4, 5},
       kNoColumn,
       {}},
      {"home and office: the one most filled, the other said",
       {{"氏名", "自宅住所", "勤務先住所", "郵便番号"},
        {"a", "", "東京都千代田区丸の内1-9-1", "100-0005"},
        {"b", "", "東京都千代田区丸の内1-1-1", "100-0005"}},
       0,
       {2},
       3,
       {1}},
      {"one address in two columns", {{"住所1", "住所2", "TEL"}}, 0, {0, 1}, kNoColumn, {}},
      {"住所 merged over two columns (or left unnamed after it): the town, then the block",
       {{"氏名", "住所", "", "郵便番号"}, {"a", "東京都千代田区丸の内", "1-9-1", "100-0005"}},
       0,
       {1, 2},
       3,
       {}},
      {"two columns named 住所: never joined, the first that holds anything",
       {{"氏名", "住所", "代理人", "住所", "郵便番号"},
        {"a", "", "b", "東京都千代田区丸の内1-9-1", "100-0005"},
        {"c", "", "d", "東京都千代田区丸の内1-1-1", "100-0005"}},
       0,
       {3},
       4,
       {1}},
      {"two columns named 住所, the first filled",
       {{"氏名", "住所", "代理人", "住所"}, {"a", "北海道札幌市中央区北一条西2丁目", "b", "東京都千代田区丸の内1"}},
       0,
       {1},
       kNoColumn,
       {3}},
      {"a phone column holding local numbers is no code column",
       {{"名称", "住所", "電話"},
        {"a", "東京都千代田区丸の内1-9-1", "234-5678"},
        {"b", "東京都千代田区丸の内1-1-1", "234-5679"}},
       0,
       {1},
       kNoColumn,
       {}},
      {"nor an ID or a number column",
       {{"ID", "名称", "住所", "No"}, {"100-0005", "a", "東京都千代田区丸の内1-9-1", "123-4567"}},
       0,
       {2},
       kNoColumn,
       {}},
      {"a column named like an address that holds municipality codes",
       {{"所在地", "住所"}, {"212032", "高山市名田町2-74-1"}},
       0,
       {1},
       kNoColumn,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnChoice choice = ChooseColumns(Table(c.table), TextEncoding::Utf8, {});
    EXPECT_TRUE(choice.header);
    EXPECT_EQ(choice.headerRow, c.headerRow);
    EXPECT_EQ(choice.addressColumns, c.address);
    EXPECT_EQ(choice.codeColumn, c.code);
    EXPECT_EQ(choice.addressLeftAside, c.leftAside);
  }
}

TEST(ColumnsFound, ABareSevenDigitColumnIsTheCodeOnlyWhenItsCodesFitTheTowns) {
  // A registration number and the codes, both seven bare digits, no header.
  const Rows rows = {{"0832956", "江東区毛利2丁目6番1号", "1350001"}, {"2926640", "八王子市みつい台1-18-1", "1920014"}};
  ColumnRequest request;
  request.codeFitsAddress = [](const std::string& digits, const std::string&) {
    return digits == "1350001" || digits == "1920014";
  };
  const ColumnChoice choice = ChooseColumns(Table(rows), TextEncoding::Utf8, request);
  EXPECT_FALSE(choice.header);
  EXPECT_EQ(choice.addressColumns, std::vector<size_t>{1});
  EXPECT_EQ(choice.codeColumn, 2u);
  // Without a way to tell, neither is taken for codes.
  EXPECT_EQ(ChooseColumns(Table(rows), TextEncoding::Utf8, {}).codeColumn, kNoColumn);
}

TEST(ColumnsFound, ThePersonNamesTheHeaderRowAndColumnsThatExist) {
  const Rows rows = {{"一覧"}, {"メモ", "x", "y"}, {"名称", "〒", "場所"}, {"a", "506-0021", "名田町2-74-1"}};
  ColumnRequest request;
  request.headerRow = 3;
  request.address = {"場所"};
  request.code = "〒";
  const ColumnChoice choice = ChooseColumns(Table(rows), TextEncoding::Utf8, request);
  EXPECT_EQ(choice.headerRow, 2u);
  EXPECT_EQ(choice.addressColumns, std::vector<size_t>{2});
  EXPECT_EQ(choice.codeColumn, 1u);
  EXPECT_EQ(DescribeColumns(choice), "header row 3; address: 場所 (column 3); postal code: 〒 (column 2)");

  ColumnRequest past;
  past.address = {"9"};
  EXPECT_THROW(ChooseColumns(Table({{"a", "b", "c"}}), TextEncoding::Utf8, past), std::invalid_argument);
  ColumnRequest beyond;
  beyond.headerRow = 7;
  EXPECT_THROW(ChooseColumns(Table(rows), TextEncoding::Utf8, beyond), std::invalid_argument);
}

TEST(CodeField, ReadAsPeopleAndSpreadsheetsWriteIt) {
  const struct {
    const char* written;
    const char* digits;
    bool zerosAdded;
  } cases[] = {
      {"060-0001", "0600001", false},
      {"060 0001", "0600001", false},
      {"060－0001", "0600001", false},
      {"060ー0001", "0600001", false},
      {"060‐0001", "0600001", false},
      {"060−0001", "0600001", false},
      {"〒060-0001", "0600001", false},
      {"〒 ０６０－０００１ ", "0600001", false},
      {"0600001", "0600001", false},
      {"060 - 0001", "0600001", false},
      {"10010", "0010010", true},
      {"600001", "0600001", true},
      {"06-00001", "", false},
      {"060--0001", "", false},
      {"1234", "", false},
      {"06000011", "", false},
      {"060-0001 札幌", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const CodeField f = ReadCodeField(c.written);
    EXPECT_EQ(f.digits, c.digits);
    EXPECT_EQ(f.zerosAdded, c.zerosAdded);
  }
  EXPECT_TRUE(WrittenAsCode("〒0600001"));
  EXPECT_TRUE(WrittenAsCode("060 0001"));
  EXPECT_FALSE(WrittenAsCode("0600001"));
  EXPECT_TRUE(SevenBareDigits("０６００００１"));
}

TEST(Columns, FoundFromTheHeaderOrTheValues) {
  const auto rows = [](const Rows& r) {
    std::deque<TableRow> out;
    for (const auto& f : r) out.push_back(TableRow{f, {}, 0, 0, {}});
    return out;
  };
  const struct {
    const char* name;
    Rows table;
    ColumnRequest request;
    bool header;
    std::vector<size_t> address;
    size_t code;
  } cases[] = {
      {"named 住所 and 郵便番号", {{"氏名", "郵便番号", "住所"}, {"a", "1", "b"}}, {}, true, {2}, 1},
      {"English names in any case", {{"Name", "Postal Code", "ADDRESS"}}, {}, true, {2}, 1},
      {"〒 and 所在地", {{"〒", "会社名", "所在地"}}, {}, true, {2}, 0},
      {"split parts joined in order",
       {{"都道府県", "市区町村", "町域", "番地", "建物名", "電話"}},
       {},
       true,
       {0, 1, 2, 3, 4},
       kNoColumn},
      {"the added columns of a filled list are not taken",
       {{"住所", "郵便番号", "判定", "郵便番号（結果）", "住所（結果）", "備考"}},
       {},
       true,
       {0},
       1},
      {"no header: found from the values",
       {{"山田", "東京都千代田区丸の内1-9-1", "100-0005"}, {"佐藤", "港区六本木6-10-1", "〒106-6108"}},
       {},
       false,
       {1},
       2},
      {"named by number", {{"a", "b", "c"}}, {{"3", "1"}, "2", true}, false, {2, 0}, 1},
      {"named by header name", {{"送り先", "番号"}, {"x", "y"}}, {{"送り先"}, "番号", false}, true, {0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnChoice choice = ChooseColumns(rows(c.table), TextEncoding::Utf8, c.request);
    EXPECT_EQ(choice.header, c.header);
    EXPECT_EQ(choice.addressColumns, c.address);
    EXPECT_EQ(choice.codeColumn, c.code);
  }
  EXPECT_THROW(ChooseColumns(rows({{"氏名", "電話"}, {"山田", "03"}}), TextEncoding::Utf8, {}), std::invalid_argument);
  EXPECT_THROW(ChooseColumns(rows({{"住所"}}), TextEncoding::Utf8, {{"建物"}, "", false}), std::invalid_argument);
  // CP932 names are read as such.
  const auto cp932 = ChooseColumns(rows({{J("郵便番号"), J("住所")}}), TextEncoding::Cp932, {});
  EXPECT_EQ(cp932.codeColumn, 0u);
}
