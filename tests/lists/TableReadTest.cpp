// Reading table files: RFC 4180 text in its corner cases, the encoding found
// by itself, and the columns found from the header or the values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "lists/Columns.h"
#include "lists/ResultAddress.h"
#include "lists/SafeOutput.h"
#include "lists/TableError.h"
#include "lists/TableFile.h"
#include "lists/TextTable.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"

using namespace brevanto::lists;
using Rows = std::vector<std::vector<std::string>>;

namespace {

Rows ReadAll(const std::string& bytes, char separator = ',') {
  auto reader = ReadTextTable(ByteSource::Memory(bytes, "list.csv"), separator);
  Rows rows;
  TableRow row;
  while (reader->Next(row)) rows.push_back(row.fields);
  return rows;
}

}  // namespace

TEST(TextTable, ReadsRecordsAsRfc4180WritesThem) {
  const struct {
    const char* name;
    std::string bytes;
    char separator;
    Rows rows;
  } cases[] = {
      {"CR LF", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
      {"LF, no end on the last line", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
      {"lone CR", "a\rb\r", ',', {{"a"}, {"b"}}},
      {"quoted comma, doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\r\n", ',', {{"x,y", "say \"hi\""}}},
      {"line breaks kept inside quotes", "\"1\r\n2\n3\",z\r\n", ',', {{"1\r\n2\n3", "z"}}},
      {"empty fields and an empty quoted one", ",,\"\"\r\n", ',', {{"", "", ""}}},
      {"a quote inside an unquoted field is a character", "ab\"c,d\r\n", ',', {{"ab\"c", "d"}}},
      {"tabs, commas inside", "a,b\tc\r\n", '\t', {{"a,b", "c"}}},
      {"a blank line is a row", "a\r\n\r\nb\r\n", ',', {{"a"}, {""}, {"b"}}},
      // 0x7C, 0x5C and 0x40 trail CP932 characters; the separators never do.
      {"CP932 trail bytes", J("ソ,表") + "\r\n", ',', {{J("ソ"), J("表")}}},
      {"a byte-order mark is not part of the first field", "\xEF\xBB\xBF" "a,b\r\n", ',', {{"a", "b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.bytes, c.separator), c.rows);
  }
}

TEST(TextTable, RefusesWhatIsNoTableNamingTheLine) {
  const struct {
    const char* name;
    std::string bytes;
    size_t line;
  } cases[] = {
      {"a quote never closed", "a,b\r\nc,\"d\r\ne,f\r\n", 2},
      {"a NUL byte", std::string("a,b\r\nc,d\r\n\x01\x02\x00\x03", 14), 3},
      // Bounds that hold whatever the file makes of itself.
      {"a quoted field of 2 MiB", "a\r\n\"" + std::string(2 << 20, 'x') + "\"\r\n", 2},
      {"a plain field of 2 MiB", "a\r\nb\r\n" + std::string(2 << 20, 'x'), 3},
      {"more fields than a sheet has columns", "a\r\n" + std::string(20000, ','), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadAll(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const TableError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

TEST(TextTable, FindsTheEncodingByItself) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-8", "住所\r\n東京都\r\n", TextEncoding::Utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF住所\r\n", TextEncoding::Utf8Bom},
      {"CP932", J("住所") + "\r\n" + J("東京都") + "\r\n", TextEncoding::Cp932},
      {"ASCII", "zip\r\n1000005\r\n", TextEncoding::Utf8},
      // CP932 that happens to be UTF-8 for a while, then is not.
      {"CP932 late in a long file", std::string(600000, 'a') + J("ア"), TextEncoding::Cp932},
      {"UTF-8 across the pieces it is read in", std::string(262143, 'a') + "住所", TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteSource source = ByteSource::Memory(c.bytes, "x");
    EXPECT_EQ(DetectEncoding(source), c.encoding);
    EXPECT_EQ(source.Read().substr(0, 3), std::string_view(c.bytes).substr(0, 3)) << "rewound";
  }
  // Mostly UTF-8 with bytes that are not: refused where they are, never
  // read as CP932.
  const struct {
    const char* name;
    std::string bytes;
    size_t line;
  } faulty[] = {
      {"one stray byte at the end", "住所\r\n東京都\r\n\xff", 3},
      {"a character cut short", "住所\n東京\xE9\n京都\n", 2},
      {"lines ended by CR alone", "住所\r東京都\r\x81\r", 3},
      {"a byte-order mark, then CP932", "\xEF\xBB\xBF" + J("住所"), 1},
  };
  for (const auto& c : faulty) {
    SCOPED_TRACE(c.name);
    ByteSource source = ByteSource::Memory(c.bytes, "x");
    try {
      DetectEncoding(source);
      ADD_FAILURE() << "read";
    } catch (const TableError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
    }
  }
}

TEST(Columns, FoundFromTheHeaderOrTheValues) {
  const auto rows = [](const Rows& r) {
    std::deque<TableRow> out;
    for (const auto& f : r) out.push_back(TableRow{f, {}, 0});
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

TEST(ResultAddress, BlockNumbersBecomeHalfWidthDashedAndTheRestIsSetOff) {
  const struct {
    const char* written;
    const char* rest;
  } cases[] = {
      {"1丁目9番1号", "1-9-1"},
      {"一丁目9-1", "1-9-1"},
      {"十二丁目3番地の4 ", "12-3-4"},
      {"3-1-1丸の内ビル 3階", "3-1-1 丸の内ビル 3階"},
      {"  6-10-1　六本木ヒルズ森タワー　38F", "6-10-1 六本木ヒルズ森タワー 38F"},
      {"12番地", "12"},
      {"5丁目", "5丁目"},
      {"五丁目 ビル", "5丁目 ビル"},
      {"4028-ロ", "4028-ロ"},
      {"", ""},
      {"三井ビル", "三井ビル"},
      // As written: full-width digits read, every other character kept.
      {"１２番地の３　𠮷野家ビル", "12-3 𠮷野家ビル"},
      {"\r\n3-1 Café", "3-1 Café"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(DashedRest(c.written), c.rest);
  }
}

TEST(SafeOutput, LeavesNothingUntilCommittedAndNothingWhenAbandoned) {
  TempDir dir;
  dir.Write("out.csv", "old");
  {
    SafeOutput out(dir.Path("out.csv"));
    out.Write("new");
    EXPECT_EQ(dir.Entries().size(), 2u) << "a temporary file beside";
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("out.csv")), "old");
  SafeOutput out(dir.Path("out.csv"));
  out.Write("new");
  out.Commit();
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("out.csv")), "new");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.csv"});
  // The mode of any new file, not the private one of a temporary file.
  const mode_t mask = ::umask(027);
  SafeOutput fresh(dir.Path("fresh.csv"));
  fresh.Commit();
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(dir.Path("fresh.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
