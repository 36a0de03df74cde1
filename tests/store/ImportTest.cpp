// Import of the postal service's CSV files into the data files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "Cp932.h"
#include "ImmutableFolder.h"
#include "Kadrel.h"
#include "TempDir.h"
#include "TestText.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// A KEN_ALL.CSV line: 15 fields, the code in field 2, the address parts in 6
// to 8, text fields quoted as the postal service writes them.
std::string AreaCsv(const std::string& code, const std::string& pref, const std::string& city,
                    const std::string& town) {
  return J("13101,\"100  \",\"" + code + "\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"" + pref + "\",\"" + city + "\",\"" +
           town + "\",0,0,0,0,0,0");
}

// A JIGYOSYO.CSV line: 13 fields, the name in field 2, the address parts in
// 3 to 6, the code in 7.
std::string OrgCsv(const std::string& name, const std::string& block, const std::string& code) {
  return J("13101,\"ｴｰﾋﾞｰｼｰ\",\"" + name + "\",\"東京都\",\"千代田区\",\"丸の内\",\"" + block + "\",\"" + code +
           "\",\"100  \",\"丸の内\",0,0,0");
}

Lines FileLines(const std::string& path) {
  TStringList list;
  LoadLines(list, path);
  return list.ToVector();
}

// A data folder with a CSV file or two written into it.
class ImportTest : public ::testing::Test {
 protected:
  std::string Csv(const std::string& name, const Lines& lines) {
    dir.Write(name, CrLf(lines));
    return dir.Path(name);
  }
  std::string AreaPath() const { return dir.Path("KadrelA.txt"); }
  std::string OrgPath() const { return dir.Path("KadrelO.txt"); }

  TempDir dir;
};

}  // namespace

// One CSV line in, one record out (or none): the conversion rules.
TEST_F(ImportTest, OneLine) {
  const std::string placeholder = "以下に掲載がない場合";
  struct Row {
    const char* name;
    bool organization;
    std::string csv;
    Lines record;  // empty: the line is skipped and no file is written
  } rows[] = {
      {"placeholder town area left out",
       false,
       AreaCsv("1234567", "東京都", "千代田区", placeholder),
       {"1234567", J("東京都千代田区")}},
      {"building phrase removed",
       false,
       AreaCsv("1234567", "東京都", "千代田区", "丸の内（次のビルを除く）"),
       {"1234567", J("東京都千代田区丸の内")}},
      {"placeholder with more added",
       false,
       AreaCsv("1234567", "東京都", "千代田区", placeholder + "（１）"),
       {"1234567", J("東京都千代田区" + placeholder + "(1)")}},
      {"placeholder compared before normalisation",
       false,
       AreaCsv("1234567", "東京都", "千代田区", placeholder + "（次のビルを除く）"),
       {"1234567", J("東京都千代田区" + placeholder)}},
      {"placeholder differing in one byte",
       false,
       AreaCsv("1234567", "東京都", "千代田区", "以下に掲載が無い場合"),
       {"1234567", J("東京都千代田区以下に掲載が無い場合")}},
      {"area text normalised as area text",
       false,
       AreaCsv("1000001", "東京都", "千代田区", "株式会社ＡＢＣ１－２"),
       {"1000001", J("東京都千代田区株式会社ABC1-2")}},
      {"space and comma inside an area address kept",
       false,
       AreaCsv("1000001", "東京都", "千代田区", "丸の内 1,2"),
       {"1000001", J("東京都千代田区丸の内 1,2")}},
      {"converted line of 8 bytes: empty address", false, AreaCsv("1234567", "", "", ""), {"1234567", ""}},
      {"cut at bytes 1-7 and 9 on, whatever the code",
       false,
       AreaCsv("123456789", "東京都", "", ""),
       {"1234567", J("9 東京都")}},
      {"area line of 8 fields skipped",
       false,
       J("13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"東京都\",\"千代田区\""),
       {}},
      {"empty area line skipped", false, "", {}},
      {"organization example",
       true,
       OrgCsv("株式会社　ＡＢＣ", "１丁目２－３", "7654321"),
       {"7654321", J("東京都千代田区丸の内1丁目2-3"), J("(株)ABC")}},
      {"space in a name cuts the name",
       true,
       OrgCsv("ABC DEF", "1", "7654321"),
       {"7654321", J("東京都千代田区丸の内1"), "ABC"}},
      {"comma in an address: next part in place of the name",
       true,
       OrgCsv("ABC", "1,2", "7654321"),
       {"7654321", J("東京都千代田区丸の内1"), "2"}},
      {"organization line of 7 fields skipped",
       true,
       J("13101,\"x\",\"ABC\",\"東京都\",\"千代田区\",\"丸の内\",\"1\""),
       {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir folder;
    folder.Write("in.csv", r.csv + "\r\n");
    TqvKadrel store(folder.Path());
    const std::string in = folder.Path("in.csv");
    const int code = r.organization ? store.Import("", in) : store.Import(in, "");
    const std::string out = folder.Path(r.organization ? "KadrelO.txt" : "KadrelA.txt");
    if (r.record.empty()) {
      EXPECT_EQ(code, 2);
      EXPECT_FALSE(FileFound(out));
    } else {
      EXPECT_EQ(code, r.organization ? -2 : -1);
      EXPECT_EQ(FileLines(out), r.record);
    }
  }
}

// Whole files: short and empty lines skipped, the rest sorted by code (and
// by the rest of the line within a code), duplicates kept, CR LF line ends.
TEST_F(ImportTest, WritesSortedRecords) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("3000001", "茨城県", "土浦市", "大岩田"), "", "1,2,3",
                                               AreaCsv("1000002", "東京都", "千代田区", "皇居外苑"),
                                               AreaCsv("1000001", "東京都", "千代田区", "千代田"),
                                               AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＺＺ銀行", "１", "1008799"), "x,y",
                                               OrgCsv("ＡＡ商事", "２", "1008799"), OrgCsv("ＢＢ", "３", "1000004")});
  TqvKadrel store(dir.Path());
  EXPECT_EQ(store.Import(area, org), -3);
  EXPECT_EQ(FileLines(AreaPath()), (Lines{"1000001", J("東京都千代田区千代田"), "1000001", J("東京都千代田区千代田"),
                                          "1000002", J("東京都千代田区皇居外苑"), "3000001", J("茨城県土浦市大岩田")}));
  EXPECT_EQ(FileLines(OrgPath()),
            (Lines{"1000004", J("東京都千代田区丸の内3"), "BB", "1008799", J("東京都千代田区丸の内1"), J("ZZ銀行"),
                   "1008799", J("東京都千代田区丸の内2"), J("AA商事")}));
  EXPECT_EQ(ReadFileBytes(OrgPath()).substr(0, 9), "1000004\r\n");
}

// Which phases run, and the result code that says which files were written.
TEST_F(ImportTest, PathsAndResultCodes) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＡＢＣ", "１", "1008799")});
  const std::string noLines = Csv("empty.csv", {});
  const std::string unusable = Csv("short.csv", {"a,b,c", ""});
  const std::string missing = dir.Path("missing.csv");
  struct Row {
    const char* name;
    std::string area, org;
    int code;
  } rows[] = {
      {"both", area, org, -3},
      {"area only", area, "", -1},
      {"organization only", "", org, -2},
      {"both paths empty", "", "", 2},
      {"area file missing", missing, org, -2},
      {"organization file missing", area, missing, -1},
      {"a folder is no file", dir.Path(), org, -2},
      {"files without lines", noLines, noLines, 2},
      {"files without usable lines", unusable, unusable, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.Import(r.area, r.org), r.code);
    EXPECT_EQ(FileFound(data.Path("KadrelA.txt")), r.code == -3 || r.code == -1);
    EXPECT_EQ(FileFound(data.Path("KadrelO.txt")), r.code == -3 || r.code == -2);
    // No temporary files: the data files written and the file of their dates.
    EXPECT_EQ(data.Entries().size(), size_t{r.code == -3 ? 3u : r.code == 2 ? 0u : 2u});
  }
}

// Import writes files only: the store keeps the records it loaded, also for
// a search run from the hook in the middle of the import. The hook runs once
// per input line in each of the four line loops and once after each sort.
TEST_F(ImportTest, LeavesTheLoadedRecordsAndPumpsMessages) {
  dir.Write("KadrelA.txt", CrLf({"9000001", "old"}));
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田"), "short",
                                               AreaCsv("1000002", "東京都", "千代田区", "皇居外苑")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＡＢＣ", "１", "1008799")});
  TqvKadrel store(dir.Path());
  int pumps = 0;
  store.PumpMessages = [&] {
    ++pumps;
    ASSERT_EQ(store.Search("old", 0, 3), kSearchOk);
    EXPECT_EQ(store.Results().ToVector(), Lines{"9000001 old"});
  };
  EXPECT_EQ(store.Import(area, org), -3);
  EXPECT_EQ(pumps, (3 + 1 + 2) + (1 + 1 + 1));
  EXPECT_EQ(store.Status(), -1);
  EXPECT_EQ(store.AreaCount(), 1);
  EXPECT_EQ(store.OrgCount(), 0);
  EXPECT_EQ(store.AreaLines().Count(), 2u);
  EXPECT_TRUE(store.OrgLines().Empty());

  TqvKadrel fresh(dir.Path());
  EXPECT_EQ(fresh.Status(), -3);
  EXPECT_EQ(fresh.AreaCount(), 2);
  EXPECT_EQ(fresh.OrgCount(), 1);
}

// Errors leave the operation naming the file, and every data file whose
// phase did not finish keeps its old bytes; no temporary file is left over.
TEST_F(ImportTest, FailuresLoseNothing) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＡＢＣ", "１", "1008799")});
  const std::string emptyName = Csv("noname.csv", {OrgCsv("ＡＢＣ", "１", "1008799"), OrgCsv("", "２", "1008798")});
  const std::string emptyAddress = Csv("noaddress.csv", {J("1,2,\"ＡＢＣ\",\"\",\"\",\"\",\"\",\"1008799\",9")});
  const std::string oldA = CrLf({"9000001", "old area"});
  const std::string oldO = CrLf({"9000001", "old address", "old name"});
  struct Row {
    const char* name;
    std::string area, org;
    std::string folderInPlaceOf;  // a data file that is a folder
    std::string named;            // a path, or a data file's name, that the message must hold
    const char* problem;          // and a part of what it says
    bool areaWritten;
  } rows[] = {
      {"unreadable area file", "/proc/self/mem", org, "", "/proc/self/mem", "cannot read", false},
      {"unreadable organization file", area, "/proc/self/mem", "", "/proc/self/mem", "cannot read", true},
      {"KadrelA.txt is a folder", area, org, "KadrelA.txt", "KadrelA.txt", "cannot", false},
      {"KadrelO.txt is a folder", area, org, "KadrelO.txt", "KadrelO.txt", "cannot", true},
      {"empty name after a good area phase", area, emptyName, "", emptyName, "line 2", true},
      {"empty address", "", emptyAddress, "", emptyAddress, "line 1", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    for (const auto& [file, old] : {std::pair{"KadrelA.txt", oldA}, std::pair{"KadrelO.txt", oldO}}) {
      if (r.folderInPlaceOf != file) {
        data.Write(file, old);
      } else {
        ASSERT_EQ(::mkdir(data.Path(file).c_str(), 0755), 0);
        data.Write(std::string(file) + "/inside", "x");
      }
    }
    const auto before = data.Entries();
    const std::string named = r.named[0] == '/' ? r.named : data.Path(r.named);
    TqvKadrel store(data.Path());
    try {
      const int code = store.Import(r.area, r.org);
      ADD_FAILURE() << "returned " << code;
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(Contains(e.what(), named)) << e.what();
      EXPECT_TRUE(Contains(e.what(), r.problem)) << e.what();
    }
    auto after = before;
    if (r.areaWritten) after.insert(after.begin() + 1, "KadrelD.txt");
    EXPECT_EQ(data.Entries(), after);
    if (r.areaWritten) {
      EXPECT_EQ(FileLines(data.Path("KadrelA.txt")), (Lines{"1000001", J("東京都千代田区千代田")}));
    } else if (r.folderInPlaceOf != "KadrelA.txt") {
      EXPECT_EQ(ReadFileBytes(data.Path("KadrelA.txt")), oldA);
    }
    if (r.folderInPlaceOf != "KadrelO.txt") {
      EXPECT_EQ(ReadFileBytes(data.Path("KadrelO.txt")), oldO);
    }
  }
}

// Nothing can stop root writing into a folder but the file system itself, so
// /proc stands for a folder that cannot be written.
TEST_F(ImportTest, UnwritableDataFolder) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  TqvKadrel store("/proc/self/");
  try {
    store.Import(area, "");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(Contains(e.what(), "/proc/self/KadrelA.txt")) << e.what();
  }
}

TEST_F(ImportTest, ReadOnlyDataFolderKeepsItsFiles) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  TempDir data;
  data.Write("KadrelA.txt", "old");
  ASSERT_EQ(::chmod(data.Path().c_str(), 0555), 0);
  // Root writes into any folder; an immutable one holds off root too.
  ImmutableFolder immutable(data.Path());
  if (::access(data.Path().c_str(), W_OK) == 0)
    GTEST_SKIP() << "skipped: this user may write into a read-only folder, and it cannot be made immutable";
  TqvKadrel store(data.Path());
  EXPECT_THROW(store.Import(area, ""), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(data.Path("KadrelA.txt")), "old");
  EXPECT_EQ(data.Entries(), Lines{"KadrelA.txt"});
}

// The postal service's full files, unpacked by the build from data/postal.
TEST(ImportOfficialFiles, WritesEveryRecordInCodeOrder) {
  const char* dirEnv = std::getenv("BREVANTO_OFFICIAL_CSV");
  const std::string csv = dirEnv ? dirEnv : "";
  if (csv.empty() || !FileFound(csv + "/KEN_ALL.CSV") || !FileFound(csv + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there: the repository keeps their archives "
              "in data/postal (or configure with -DBREVANTO_OFFICIAL_DATA=their folder)";
  TempDir data;
  {
    TqvKadrel store(data.Path());
    ASSERT_EQ(store.Import(csv + "/KEN_ALL.CSV", csv + "/JIGYOSYO.CSV"), -3);
  }
  for (const auto& [name, linesPerRecord, lineCount] :
       {std::tuple{"KadrelA.txt", size_t{2}, size_t{249650}}, std::tuple{"KadrelO.txt", size_t{3}, size_t{67248}}}) {
    SCOPED_TRACE(name);
    const Lines lines = FileLines(data.Path(name));
    EXPECT_EQ(lines.size(), lineCount);
    for (size_t i = linesPerRecord; i < lines.size(); i += linesPerRecord)
      ASSERT_LE(lines[i - linesPerRecord], lines[i]) << "record " << i / linesPerRecord;
  }
  TqvKadrel store(data.Path());
  EXPECT_EQ(store.Status(), -3);
  EXPECT_EQ(store.AreaCount(), 124825);
  EXPECT_EQ(store.OrgCount(), 22416);
}
