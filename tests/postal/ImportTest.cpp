// Import of the postal service's CSV files into the data files.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "tests/ImmutableFolder.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/DataFileLines.h"
#include "tests/postal/StoreNames.h"
#include "text/Cp932.h"
#include "text/TextOperations.h"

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
      {"area code of nine digits refused", false, AreaCsv("123456789", "東京都", "", ""), {}},
      {"area code of six digits refused", false, AreaCsv("123456", "東京都", "", ""), {}},
      {"area code in full-width digits refused", false, AreaCsv("１２３４５６７", "東京都", "", ""), {}},
      {"area code with a blank refused", false, AreaCsv("123456 ", "東京都", "", ""), {}},
      {"organization code with a hyphen refused", true, OrgCsv("ABC", "1", "100-8799"), {}},
      {"organization code with a letter refused", true, OrgCsv("ABC", "1", "100879A"), {}},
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
    const LoadStatus code = r.organization ? store.Import("", in) : store.Import(in, "");
    const std::string out = folder.Path(r.organization ? "KadrelO.txt" : "KadrelA.txt");
    if (r.record.empty()) {
      EXPECT_EQ(code, LoadStatus::None);
      EXPECT_FALSE(FileFound(out));
    } else {
      EXPECT_EQ(code, r.organization ? LoadStatus::OrgOnly : LoadStatus::AreaOnly);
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
  EXPECT_EQ(store.Import(area, org), LoadStatus::Both);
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
    LoadStatus code;
  } rows[] = {
      {"both", area, org, LoadStatus::Both},
      {"area only", area, "", LoadStatus::AreaOnly},
      {"organization only", "", org, LoadStatus::OrgOnly},
      {"both paths empty", "", "", LoadStatus::None},
      {"area file missing", missing, org, LoadStatus::OrgOnly},
      {"organization file missing", area, missing, LoadStatus::AreaOnly},
      {"a folder is no file", dir.Path(), org, LoadStatus::OrgOnly},
      {"files without lines", noLines, noLines, LoadStatus::None},
      {"files without usable lines", unusable, unusable, LoadStatus::None},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.Import(r.area, r.org), r.code);
    EXPECT_EQ(FileFound(data.Path("KadrelA.txt")), r.code == LoadStatus::Both || r.code == LoadStatus::AreaOnly);
    EXPECT_EQ(FileFound(data.Path("KadrelO.txt")), r.code == LoadStatus::Both || r.code == LoadStatus::OrgOnly);
    // No temporary files: the data files written, their readings, the area's
    // index of towns and the file of their dates.
    const bool areaWritten = r.code == LoadStatus::Both || r.code == LoadStatus::AreaOnly;
    const bool orgWritten = r.code == LoadStatus::Both || r.code == LoadStatus::OrgOnly;
    EXPECT_EQ(data.Entries().size(), (areaWritten ? 3u : 0u) + (orgWritten ? 2u : 0u) + (r.code != LoadStatus::None));
  }
}

// Import writes files only: the store keeps the records it loaded, also for
// a search run from the progress hook in the middle of the import. The hook
// runs once per input line in each of the four line loops and once after
// each sort.
TEST_F(ImportTest, LeavesTheLoadedRecordsAndReportsProgress) {
  dir.Write("KadrelA.txt", CrLf({"9000001", "old"}));
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田"), "short",
                                               AreaCsv("1000002", "東京都", "千代田区", "皇居外苑")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＡＢＣ", "１", "1008799")});
  TqvKadrel store(dir.Path());
  int ticks = 0;
  const auto progress = [&] {
    ++ticks;
    ASSERT_EQ(store.Search("old", SearchMode::All, SearchScope::Both), SearchResult::Ok);
    EXPECT_EQ(store.Results().ToVector(), Lines{"9000001 old"});
  };
  EXPECT_EQ(store.Import(area, org, progress), LoadStatus::Both);
  EXPECT_EQ(ticks, (3 + 1 + 2) + (1 + 1 + 1));
  EXPECT_EQ(store.Status(), LoadStatus::AreaOnly);
  EXPECT_EQ(store.AreaCount(), 1);
  EXPECT_EQ(store.OrgCount(), 0);
  EXPECT_EQ(store.AreaLines().Count(), 2u);
  EXPECT_TRUE(store.OrgLines().Empty());

  TqvKadrel fresh(dir.Path());
  EXPECT_EQ(fresh.Status(), LoadStatus::Both);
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
      const LoadStatus code = store.Import(r.area, r.org);
      ADD_FAILURE() << "returned " << code;
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(cp932::Contains(e.what(), named)) << e.what();
      EXPECT_TRUE(cp932::Contains(e.what(), r.problem)) << e.what();
    }
    auto after = before;
    if (r.areaWritten) after.insert(after.begin() + 1, {"KadrelAR.txt", "KadrelAT.bin", "KadrelD.txt"});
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
    EXPECT_TRUE(cp932::Contains(e.what(), "/proc/self/KadrelA.txt")) << e.what();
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

// The wrong file, or no CSV file at all, yields no usable line: the data file
// keeps its content and the result code says nothing was written.
TEST_F(ImportTest, WrongFilesAreRefused) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  const std::string org = Csv("JIGYOSYO.CSV", {OrgCsv("ＡＢＣ", "１", "1008799")});
  std::string random;
  std::mt19937 rng(9);
  for (int i = 0; i < 4000; ++i) random.push_back(static_cast<char>(1 + rng() % 255));  // no NUL
  dir.Write("random.bin", random);
  const std::string randomPath = dir.Path("random.bin");
  // Commas and quotes enough for every field, but text where the code belongs.
  const std::string textCodes =
      Csv("text.csv", {J("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o"), J("\"x\",\"y\",\"住所\",1,2,3,4,5,6,7")});
  struct Row {
    const char* name;
    std::string area, org;
  } rows[] = {
      {"organization file given as the area file", org, ""},
      {"area file given as the organization file", "", area},
      {"both swapped", org, area},
      {"random bytes", randomPath, randomPath},
      {"text where the codes belong", textCodes, textCodes},
  };
  const std::string oldA = CrLf({"9000001", "old area"});
  const std::string oldO = CrLf({"9000001", "old address", "old name"});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    data.Write("KadrelA.txt", oldA);
    data.Write("KadrelO.txt", oldO);
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.Import(r.area, r.org), LoadStatus::None);
    EXPECT_EQ(ReadFileBytes(data.Path("KadrelA.txt")), oldA);
    EXPECT_EQ(ReadFileBytes(data.Path("KadrelO.txt")), oldO);
    EXPECT_EQ(data.Entries(), (Lines{"KadrelA.txt", "KadrelO.txt"}));
  }
}

// A NUL byte would cut the file short where it stands: the import ends with an
// error naming the file and the NUL's line, and the data file stays as it was.
TEST_F(ImportTest, NulInACsvFileIsAnErrorNamingTheLine) {
  const std::string good = AreaCsv("1000001", "東京都", "千代田区", "千代田");
  const std::string goodOrg = OrgCsv("ＡＢＣ", "１", "1008799");
  const std::string nul(1, '\0');
  struct Row {
    const char* name;
    bool organization;
    std::string bytes;
    size_t line;
  } rows[] = {
      {"first byte", false, nul + good + "\r\n", 1},
      {"inside the second line", false, good + "\r\n" + good.substr(0, 10) + nul + good.substr(10) + "\r\n", 2},
      {"at the start of the third line", false, good + "\r\n" + good + "\r\n" + nul + "\r\n", 3},
      {"last byte, no line end before it", false, good + "\r\n" + good + nul, 2},
      {"after a lone CR and a lone LF", false, good + "\r" + good + "\n" + nul, 3},
      {"organization file", true, goodOrg + "\r\n" + goodOrg + "\r\n" + goodOrg + nul + "\r\n", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    data.Write("in.csv", r.bytes);
    data.Write("KadrelA.txt", "old A\r\n");
    data.Write("KadrelO.txt", "old O\r\n");
    const std::string in = data.Path("in.csv");
    TqvKadrel store(data.Path());
    try {
      const LoadStatus code = r.organization ? store.Import("", in) : store.Import(in, "");
      ADD_FAILURE() << "returned " << code;
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), StoreErrorKind::BadLine);
      EXPECT_EQ(e.File(), in);
      EXPECT_EQ(e.Line(), r.line);
      EXPECT_TRUE(cp932::Contains(e.what(), "NUL")) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(data.Path("KadrelA.txt")), "old A\r\n");
    EXPECT_EQ(ReadFileBytes(data.Path("KadrelO.txt")), "old O\r\n");
  }
}

// A second import into a folder where one is running is refused at once, from
// another open of the folder in this process and from another process; the
// folder ends with the first import's pair.
TEST_F(ImportTest, OneImportAtATimePerDataFolder) {
  const std::string area1 = Csv("area1.csv", {AreaCsv("1000001", "東京都", "千代田区", "一")});
  const std::string org1 = Csv("org1.csv", {OrgCsv("ＯＮＥ", "１", "1008791")});
  const std::string area2 = Csv("area2.csv", {AreaCsv("2000002", "東京都", "千代田区", "二")});
  const std::string org2 = Csv("org2.csv", {OrgCsv("ＴＷＯ", "２", "1008792")});
  TempDir data, other;
  bool triedOthers = false;
  auto secondImports = [&] {
    if (triedOthers) return;
    triedOthers = true;
    try {
      TqvKadrel::ImportInto(data.Path(), area2, org2, {});
      ADD_FAILURE() << "a second import in this process ran";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), StoreErrorKind::Busy);
      EXPECT_EQ(e.File(), data.Path());
      EXPECT_TRUE(cp932::Contains(e.what(), "another import")) << e.what();
    }
    // Another folder is not held up.
    EXPECT_EQ(TqvKadrel::ImportInto(other.Path(), area2, "", {}), LoadStatus::AreaOnly);
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        TqvKadrel::ImportInto(data.Path(), area2, org2, {});
      } catch (const StoreError& e) {
        ::_exit(e.Kind() == StoreErrorKind::Busy ? 3 : 4);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "child status " << status;
  };
  EXPECT_EQ(TqvKadrel::ImportInto(data.Path(), area1, org1, secondImports), LoadStatus::Both);
  EXPECT_TRUE(triedOthers);
  EXPECT_EQ(FileLines(data.Path("KadrelA.txt")), (Lines{"1000001", J("東京都千代田区一")}));
  EXPECT_EQ(FileLines(data.Path("KadrelO.txt")), (Lines{"1008791", J("東京都千代田区丸の内1"), "ONE"}));
  // Once it has ended, the next import may run.
  EXPECT_EQ(TqvKadrel::ImportInto(data.Path(), area2, org2, {}), LoadStatus::Both);
  EXPECT_EQ(FileLines(data.Path("KadrelA.txt")), (Lines{"2000002", J("東京都千代田区二")}));
}

// The temporary files of saves that an earlier import could not finish
// (killed in the middle) go with the next import; anything else stays.
TEST_F(ImportTest, StaleTemporaryFilesAreRemoved) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  struct Row {
    const char* name;
    bool removed;
  } rows[] = {
      {".KadrelA.txt.a1B2c3", true}, {".KadrelO.txt.XXXXXX", true},   {".KadrelD.txt.x9Y8z7", true},
      {".KadrelA.txt.a1B2c", false}, {".KadrelA.txt.a1B2c3d", false}, {".KadrelA.txt.a1-2c3", false},
      {"KadrelA.txt.a1B2c3", false}, {".KadrelX.txt.a1B2c3", false},  {".brevanto.INI.a1B2c3", false},
      {".KadrelAT.bin.k4L5m6", true}, {"notes.txt", false},
  };
  TempDir data;
  for (const auto& r : rows) data.Write(r.name, "left over");
  ASSERT_EQ(::mkdir(data.Path(".KadrelO.txt.dir123").c_str(), 0755), 0);  // not ours: a folder
  EXPECT_EQ(TqvKadrel::ImportInto(data.Path(), area, "", {}), LoadStatus::AreaOnly);
  Lines expected{".KadrelO.txt.dir123", "KadrelA.txt", "KadrelAR.txt", "KadrelAT.bin", "KadrelD.txt"};
  for (const auto& r : rows)
    if (!r.removed) expected.push_back(r.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(data.Entries(), expected);
}

// An import killed in the middle of its save (here by the file-size limit,
// whose signal ends the process inside write) leaves the old data file whole;
// the next import clears what it left.
TEST_F(ImportTest, AnImportKilledWhileSavingLosesNothing) {
  Lines lines;
  for (int i = 0; i < 300; ++i) lines.push_back(AreaCsv(std::to_string(1000000 + i), "東京都", "千代田区", "千代田"));
  const std::string area = Csv("KEN_ALL.CSV", lines);
  TempDir data;
  const std::string old = CrLf({"9000001", "old"});
  data.Write("KadrelA.txt", old);
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0}, small{4096, 4096};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setrlimit(RLIMIT_FSIZE, &small);
    TqvKadrel::ImportInto(data.Path(), area, "", {});
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "child status " << status;
  EXPECT_EQ(ReadFileBytes(data.Path("KadrelA.txt")), old);
  ASSERT_EQ(data.Entries().size(), 2u) << "the killed save's temporary file";
  EXPECT_EQ(TqvKadrel::ImportInto(data.Path(), area, "", {}), LoadStatus::AreaOnly);
  EXPECT_EQ(data.Entries(), (Lines{"KadrelA.txt", "KadrelAR.txt", "KadrelAT.bin", "KadrelD.txt"}));
  EXPECT_EQ(FileLines(data.Path("KadrelA.txt")).size(), 600u);
}

// A data file that is a symbolic link keeps the link; the file it points to
// gets the new records, and no temporary file is left beside either.
TEST_F(ImportTest, ASymbolicLinkDataFileKeepsItsLink) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  struct Row {
    const char* name;
    std::string link;    // what KadrelA.txt points to, from the data folder
    std::string target;  // the file that must get the records, in `elsewhere`
  } rows[] = {
      {"relative link", "../elsewhere/real.txt", "real.txt"},
      {"absolute link", "", "real.txt"},
      {"link to a link", "chain", "real.txt"},
      {"dangling link: its target is created", "../elsewhere/new.txt", "new.txt"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir top;
    ASSERT_EQ(::mkdir(top.Path("data").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(top.Path("elsewhere").c_str(), 0755), 0);
    top.Write("elsewhere/real.txt", "old\r\n");
    std::string link = r.link.empty() ? top.Path("elsewhere/real.txt") : r.link;
    if (link == "chain") {
      ASSERT_EQ(::symlink("real.txt", top.Path("elsewhere/middle.txt").c_str()), 0);
      link = "../elsewhere/middle.txt";
    }
    const std::string dataFile = top.Path("data/KadrelA.txt");
    ASSERT_EQ(::symlink(link.c_str(), dataFile.c_str()), 0);
    EXPECT_EQ(TqvKadrel::ImportInto(top.Path("data/"), area, "", {}), LoadStatus::AreaOnly);
    struct stat st {};
    ASSERT_EQ(::lstat(dataFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(FileLines(top.Path("elsewhere/" + r.target)), (Lines{"1000001", J("東京都千代田区千代田")}));
    EXPECT_EQ(FileLines(dataFile), (Lines{"1000001", J("東京都千代田区千代田")}));
    // No temporary file in either folder.
    Lines names;
    for (const char* sub : {"data", "elsewhere"})
      if (DIR* d = ::opendir(top.Path(sub).c_str())) {
        while (dirent* e = ::readdir(d))
          if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
        ::closedir(d);
      }
    EXPECT_EQ(names, Lines{});
  }
}

// A data file the program cannot read is replaced by one its owner can; the
// other permission bits stay as they were.
TEST_F(ImportTest, ReimportKeepsPermissionsButMakesTheFileReadable) {
  const std::string area = Csv("KEN_ALL.CSV", {AreaCsv("1000001", "東京都", "千代田区", "千代田")});
  struct Row {
    mode_t before, after;
  } rows[] = {{0000, 0400}, {0200, 0600}, {0640, 0640}, {0604, 0604}, {0444, 0444}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.before));
    TempDir data;
    data.Write("KadrelA.txt", CrLf({"9000001", "old"}));
    ASSERT_EQ(::chmod(data.Path("KadrelA.txt").c_str(), r.before), 0);
    // The window and brevanto-cli import without a store when the old file
    // cannot be loaded.
    EXPECT_EQ(TqvKadrel::ImportInto(data.Path(), area, "", {}), LoadStatus::AreaOnly);
    struct stat st {};
    ASSERT_EQ(::stat(data.Path("KadrelA.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, r.after);
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.AreaCount(), 1);
  }
}

// The postal service's full files, when the build has them.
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
    ASSERT_EQ(store.Import(csv + "/KEN_ALL.CSV", csv + "/JIGYOSYO.CSV"), LoadStatus::Both);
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
  EXPECT_EQ(store.Status(), LoadStatus::Both);
  EXPECT_EQ(store.AreaCount(), 124825);
  EXPECT_EQ(store.OrgCount(), 22416);
}
