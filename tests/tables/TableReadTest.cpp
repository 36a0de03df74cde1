// Reading table files: RFC 4180 text in its corner cases, the encoding found
// by itself, and the output that leaves nothing until it is committed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "tables/SafeOutput.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/TextTable.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"

using namespace brevanto::tables;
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
    const char* said = "";
  } cases[] = {
      {"a quote never closed", "a,b\r\nc,\"d\r\ne,f\r\n", 2},
      {"a NUL byte", std::string("a,b\r\nc,d\r\n\x01\x02\x00\x03", 14), 3, "binary file"},
      // Unicode text saved without its byte-order mark: said as such, not as a binary file.
      {"UTF-16 LE without its mark", std::string("a\0,\0b\0\r\0\n\0c\0,\0d\0\r\0\n\0", 20), 1, "UTF-16"},
      {"UTF-16 BE without its mark", std::string("\0a\0,\0b\0\r\0\n", 10), 1, "UTF-16"},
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
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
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
