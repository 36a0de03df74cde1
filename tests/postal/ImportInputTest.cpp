// The import's input as people download it: zip archives, the UTF-8 edition,
// and the date of the data recorded beside the data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <zip.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/Kadrel.h"
#include "postal/import/ImportSource.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/DataFileLines.h"
#include "tests/postal/StoreNames.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// A KEN_ALL.CSV line in UTF-8, as the UTF-8 edition writes it; J() of it is
// the line of KEN_ALL.CSV.
std::string AreaLineUtf8(const std::string& code, const std::string& town) {
  return "13101,\"100  \",\"" + code + "\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\",\"" + town +
         "\",0,0,0,0,0,0";
}

std::time_t LocalTime(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

struct Entry {
  std::string name;
  std::string bytes;
};

// Writes a zip archive of `entries`, each modified at `when`, and returns
// its bytes. `stored` keeps the entries uncompressed, so that a test can
// reach their bytes.
std::string Zip(const std::string& path, const std::vector<Entry>& entries, std::time_t when, bool stored = false) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("cannot create a zip archive");
  for (const auto& e : entries) {
    zip_source_t* s = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), when, 0);
    if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) throw std::runtime_error("cannot write a zip archive");
  return ReadFileBytes(path);
}

void SetModified(const std::string& path, std::time_t when) {
  const utimbuf times{when, when};
  ::utime(path.c_str(), &times);
}

class ImportInputTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    return dir.Path(name);
  }
  TempDir dir;
};

}  // namespace

// Every form of the same data gives the same data file; the form is told by
// the content, whatever the file is called. The UTF-8 edition writes U+301C
// where KEN_ALL.CSV holds 81 60.
TEST_F(ImportInputTest, EveryFormGivesTheSameRecords) {
  const std::string utf8 =
      CrLf({AreaLineUtf8("0600000", "以下に掲載がない場合"), AreaLineUtf8("0600042", "大通西（１〜１９丁目）")});
  const std::string cp932 =
      J(CrLf({AreaLineUtf8("0600000", "以下に掲載がない場合"), AreaLineUtf8("0600042", "大通西（１～１９丁目）")}));
  const Lines expected{"0600000", J("東京都千代田区"), "0600042", J("東京都千代田区大通西(1～19丁目)")};
  // CP932 whose first bytes are the UTF-8 of あ: 縺あ is E3 81 82 A0.
  const std::string partlyUtf8 = J(AreaLineUtf8("1000001", "")) + "\r\n";
  std::string tricky = partlyUtf8;
  tricky.insert(tricky.find(J("\"千代田区\",\"")) + J("\"千代田区\",\"").size(), "\xE3\x81\x82\xA0");

  const std::time_t when = LocalTime(2026, 5, 22);
  struct Row {
    const char* name;
    std::string path;
    Lines records;
  } rows[] = {
      {"KEN_ALL.CSV", Write("KEN_ALL.CSV", cp932), expected},
      {"its archive", (Zip(dir.Path("ken_all.zip"), {{"KEN_ALL.CSV", cp932}}, when), dir.Path("ken_all.zip")),
       expected},
      {"the UTF-8 edition", Write("utf_ken_all.csv", utf8), expected},
      {"the UTF-8 edition with a byte-order mark", Write("bom.csv", "\xEF\xBB\xBF" + utf8), expected},
      {"the UTF-8 edition in its archive, named in small letters",
       (Zip(dir.Path("u.zip"), {{"utf_ken_all.csv", utf8}, {"readme.txt", "x"}}, when), dir.Path("u.zip")), expected},
      {"an archive named as CSV", (Zip(dir.Path("a.csv"), {{"x.CSV", cp932}}, when), dir.Path("a.csv")), expected},
      {"CP932 that is UTF-8 in places",
       Write("tricky.csv", tricky),
       {"1000001", J("東京都千代田区") + "\xE3\x81\x82\xA0"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetModified(r.path, when);
    TempDir data;
    TqvKadrel store(data.Path());
    ASSERT_EQ(store.Import(r.path, ""), LoadStatus::AreaOnly);
    EXPECT_EQ(FileLines(data.Path(kAreaFileName)), r.records);
    EXPECT_EQ(ReadFileBytes(data.Path(kDateFileName)), "KadrelA.txt 2026-05-22\r\n");
    // nothing unpacked, nothing left over
    EXPECT_EQ(data.Entries(), (Lines{kAreaFileName, kAreaReadingsFileName, kAreaTownsFileName, kDateFileName}));
  }
}

// An input that cannot be read as it should stops its phase with an error
// naming the file (and the line where there is one), and no file of the
// data folder changes.
TEST_F(ImportInputTest, BadInputIsRefusedAndNothingChanges) {
  const std::string csv = J(CrLf({AreaLineUtf8("1000001", "千代田")}));
  const std::time_t when = LocalTime(2026, 5, 22);
  const std::string two = dir.Path("two.zip");
  Zip(two, {{"KEN_ALL.CSV", csv}, {"ken_all2.csv", csv}}, when);
  const std::string none = dir.Path("none.zip");
  Zip(none, {{"readme.txt", "x"}}, when);
  const std::string whole = Zip(dir.Path("whole.zip"), {{"KEN_ALL.CSV", csv}}, when, true);
  const std::string truncated = Write("truncated.zip", whole.substr(0, whole.size() / 2));
  std::string flipped = whole;
  flipped[flipped.find("1000001")] = '2';  // stored, so the CSV's bytes are in the archive as they are
  const std::string damaged = Write("damaged.zip", flipped);
  // The method field of the local header (offset 8) and of the central
  // directory entry (offset 10) name a compression no reader knows.
  std::string unknown = whole;
  unknown[8] = 99;
  unknown[unknown.find("PK\x01\x02") + 10] = 99;
  const std::string unknownMethod = Write("method.zip", unknown);
  // An entry of one line repeated: it expands far beyond any postal file's
  // ratio. And one that claims 1.2 GB in both headers (offset 22 of the
  // local header, 24 of the central directory entry).
  std::string repeated;
  while (repeated.size() < (2 << 20)) repeated += csv;
  const std::string bomb = dir.Path("bomb.zip");
  Zip(bomb, {{"KEN_ALL.CSV", repeated}}, when);
  std::string huge = whole;
  const std::string claim("\x00\x00\x80\x47", 4);  // 0x47800000 bytes
  huge.replace(22, 4, claim);
  huge.replace(huge.find("PK\x01\x02") + 24, 4, claim);
  const std::string hugeClaim = Write("huge.zip", huge);
  const std::string junk = Write("junk.zip", std::string("PK\x03\x04", 4) + std::string(200, '\x7F'));
  const std::string outside =
      Write("outside.csv", CrLf({AreaLineUtf8("1000001", "千代田"), AreaLineUtf8("1000002", "𠮷野")}));
  const std::string outsideZipped = dir.Path("outside.zip");
  Zip(outsideZipped, {{"utf_ken_all.csv", ReadFileBytes(outside)}}, when);

  struct Row {
    const char* name;
    std::string path;
    StoreErrorKind kind;
    size_t line;
    const char* says;
  } rows[] = {
      {"archive with two CSV entries", two, StoreErrorKind::BadFile, 0, "holds 2 CSV files"},
      {"archive without a CSV entry", none, StoreErrorKind::BadFile, 0, "holds 0 CSV files"},
      {"truncated archive", truncated, StoreErrorKind::BadFile, 0, "zip archive"},
      {"damaged entry", damaged, StoreErrorKind::BadFile, 0, "zip archive"},
      {"unknown compression", unknownMethod, StoreErrorKind::BadFile, 0, "zip archive"},
      {"not an archive after its first bytes", junk, StoreErrorKind::BadFile, 0, "zip archive"},
      {"an entry that expands more than 100 times", bomb, StoreErrorKind::BadFile, 0, "more than the 100 times"},
      {"an entry that claims more than 256 MiB", hugeClaim, StoreErrorKind::BadFile, 0, "more than the 256 MiB"},
      {"UTF-8 with a character CP932 cannot hold", outside, StoreErrorKind::BadLine, 2, "𠮷"},
      {"the same in an archive", outsideZipped, StoreErrorKind::BadLine, 2, "CP932 cannot hold"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    data.Write(kAreaFileName, CrLf({"9000001", "old"}));
    data.Write(kDateFileName, "KadrelA.txt 2020-01-01\r\n");
    const auto before = data.Entries();
    TqvKadrel store(data.Path());
    try {
      const LoadStatus code = store.Import(r.path, "");
      ADD_FAILURE() << "returned " << code;
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), r.kind) << e.what();
      EXPECT_EQ(e.File(), r.path);
      EXPECT_EQ(e.Line(), r.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(data.Entries(), before);
    EXPECT_EQ(ReadFileBytes(data.Path(kAreaFileName)), CrLf({"9000001", "old"}));
    EXPECT_EQ(ReadFileBytes(data.Path(kDateFileName)), "KadrelA.txt 2020-01-01\r\n");
  }
}

// Each data file keeps the date of its own data: an import of one keeps the
// other's, the store shows them after a reload, and a folder without the
// date file (or with a line it cannot read) loads with the dates unknown.
TEST_F(ImportInputTest, DatesAreKeptPerDataFileAndShownAfterReload) {
  const std::string area = dir.Path("utf_ken_all.zip");
  Zip(area, {{"utf_ken_all.csv", CrLf({AreaLineUtf8("1000001", "千代田")})}}, LocalTime(2026, 5, 22));
  const std::string org = Write("JIGYOSYO.CSV", J("13101,\"ｴｰ\",\"ＡＢＣ\",\"東京都\",\"千代田区\",\"丸の内\",\"１\","
                                                  "\"1008799\",\"100  \",\"丸の内\",0,0,0\r\n"));
  SetModified(org, LocalTime(2026, 5, 26));
  TempDir data;
  {
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.Import(area, org), LoadStatus::Both);
    EXPECT_EQ(store.AreaDate(), "");  // the store shows what it loaded, not what was imported since
  }
  {
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.AreaDate(), "2026-05-22");
    EXPECT_EQ(store.OrgDate(), "2026-05-26");
    SetModified(org, LocalTime(2026, 8, 31));
    EXPECT_EQ(store.Import("", org), LoadStatus::OrgOnly);
  }
  EXPECT_EQ(ReadFileBytes(data.Path(kDateFileName)),
            "KadrelA.txt 2026-05-22\r\nKadrelO.txt 2026-08-31\r\n");

  struct Row {
    const char* name;
    const char* dateFile;  // nullptr: none
    const char* areaDate;
    const char* orgDate;
  } rows[] = {
      {"no date file", nullptr, "", ""},
      {"an empty date file", "", "", ""},
      {"one line unreadable", "KadrelA.txt 2026-5-22\r\nKadrelO.txt 2026-05-26\r\n", "", "2026-05-26"},
      {"lines in any order, other lines kept apart", "x y\nKadrelO.txt 2026-05-26\nKadrelA.txt 2026-05-22\n",
       "2026-05-22", "2026-05-26"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ::unlink(data.Path(kDateFileName).c_str());
    if (r.dateFile) data.Write(kDateFileName, r.dateFile);
    TqvKadrel store(data.Path());
    EXPECT_EQ(store.Status(), LoadStatus::Both);
    EXPECT_EQ(store.AreaDate(), r.areaDate);
    EXPECT_EQ(store.OrgDate(), r.orgDate);
  }
  // A date without its data file is not shown.
  ::unlink(data.Path(kOrgFileName).c_str());
  EXPECT_EQ(TqvKadrel(data.Path()).OrgDate(), "");
}
