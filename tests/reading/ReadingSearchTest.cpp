// Search by reading over a small imported data folder: which records a
// reading finds, in which modes, and a folder whose readings are missing or
// do not belong to its data.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/Kadrel.h"
#include "postal/reading/ReadingKeys.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/DataFileLines.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

std::string Area(const std::string& code, const std::string& readings, const std::string& names) {
  return J("13113,\"150  \",\"" + code + "\"," + readings + "," + names + ",0,0,0,0,0,0");
}

std::string Org(const std::string& reading, const std::string& name, const std::string& code) {
  return J("23211,\"" + reading + "\",\"" + name + "\",\"愛知県\",\"豊田市\",\"トヨタ町\",\"１\",\"" + code +
           "\",\"471  \",\"豊田\",0,0,0");
}

class ReadingSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const Lines area = {
        Area("1500002", "\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｼﾌﾞﾔ\"", "\"東京都\",\"渋谷区\",\"渋谷\""),
        Area("1500000", "\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\"", "\"東京都\",\"渋谷区\",\"以下に掲載がない場合\""),
        Area("0600042", "\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)\"",
             "\"北海道\",\"札幌市中央区\",\"大通西（１～１９丁目）\""),
        // A town name cut over two lines, its reading cut mid-word.
        Area("0660005", "\"ﾎｯｶｲﾄﾞｳ\",\"ﾁﾄｾｼ\",\"ｷｮｳﾜ(88-2､271-10\"", "\"北海道\",\"千歳市\",\"協和（８８－２、\""),
        Area("0660005", "\"ﾎｯｶｲﾄﾞｳ\",\"ﾁﾄｾｼ\",\"ｺｳｷﾞｮｳﾀﾞﾝﾁ)\"", "\"北海道\",\"千歳市\",\"２７１－１０）\""),
        // Kyoto: every line of a cut name repeats the same reading.
        Area("6040000", "\"ｷｮｳﾄﾌ\",\"ｷｮｳﾄｼﾅｶｷﾞｮｳｸ\",\"ｲﾁﾉﾁｮｳ\"", "\"京都府\",\"京都市中京区\",\"一之町（烏丸通\""),
        Area("6040000", "\"ｷｮｳﾄﾌ\",\"ｷｮｳﾄｼﾅｶｷﾞｮｳｸ\",\"ｲﾁﾉﾁｮｳ\"", "\"京都府\",\"京都市中京区\",\"上る）\""),
        // Its text holds "shibuya": found by text and by reading, once.
        Area("1500099", "\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｼﾌﾞﾔ\"", "\"東京都\",\"渋谷区\",\"ｓｈｉｂｕｙａ\""),
    };
    const Lines org = {
        Org("ﾄﾖﾀｼﾞﾄﾞｳｼﾔ ｶﾌﾞｼｷｶﾞｲｼﾔ", "トヨタ自動車　株式会社", "4718571"),
        Org("(ｶﾌﾞ) ﾎﾂｶｲﾄﾞｳﾃﾞﾝﾘﾖｸ", "株式会社　北海道電力", "0608677"),
    };
    dir.Write("KEN_ALL.CSV", CrLf(area));
    dir.Write("JIGYOSYO.CSV", CrLf(org));
    TqvKadrel importer(dir.Path());
    ASSERT_EQ(importer.Import(dir.Path("KEN_ALL.CSV"), dir.Path("JIGYOSYO.CSV")), LoadStatus::Both);
  }

  // The codes of the result lines of a reading search.
  Lines Codes(const std::string& query, SearchMode mode, SearchScope scope = SearchScope::Both, bool on = true) {
    TqvKadrel store(dir.Path());
    store.SetSearchReadings(on);
    EXPECT_EQ(store.Search(J(query), mode, scope), SearchResult::Ok);
    Lines codes;
    for (size_t i = 0; i < store.Results().Count(); ++i) codes.emplace_back(store.Results()[i].substr(0, 7));
    return codes;
  }

  TempDir dir;
};

}  // namespace

TEST_F(ReadingSearch, FindsByReadingInTheModesThatHaveOne) {
  const struct {
    const char* query;
    SearchMode mode;
    Lines codes;
  } rows[] = {
      // 1500000 is the whole ward, しぶやく.
      {"しぶや", SearchMode::Address, {"1500000", "1500002", "1500099"}},
      {"ｼﾌﾞﾔ", SearchMode::All, {"1500000", "1500002", "1500099"}},
      {"shibuya", SearchMode::Address, {"1500000", "1500002", "1500099"}},
      {"Shibuya-ku", SearchMode::Address, {"1500000", "1500002", "1500099"}},
      {"とうきょうとしぶやく", SearchMode::Address, {"1500000", "1500002", "1500099"}},
      {"しぶやくしぶや", SearchMode::Address, {"1500002", "1500099"}},  // city and town
      {"kushibuya", SearchMode::Address, {"1500002", "1500099"}},
      {"とうきょうとしぶやくしぶや", SearchMode::Address, {"1500002", "1500099"}},
      {"sapporoshichuokuodori", SearchMode::Address, {"0600042"}},
      {"odori", SearchMode::Address, {"0600042"}},
      {"おおどおりにし", SearchMode::All, {"0600042"}},
      {"ほっかいどう", SearchMode::Organization, {"0608677"}},
      {"ほっかいどう", SearchMode::All, {"0600042", "0608677", "0660005", "0660005"}},
      {"とよたじどうしゃ", SearchMode::Organization, {"4718571"}},
      {"toyotajidosha", SearchMode::All, {"4718571"}},
      {"とよたじどうしゃかぶしきがいしゃ", SearchMode::Organization, {"4718571"}},
      {"とよたじどうしゃ", SearchMode::Address, {}},  // an organization's address has no reading
      {"いかにけいさい", SearchMode::Address, {}},    // placeholder
      {"ちょうめ", SearchMode::Address, {}},          // a bracketed note
      {"こうぎょうだんち", SearchMode::Address, {}},  // note of a cut name
      {"きょうわ", SearchMode::Address, {"0660005", "0660005"}},
      {"いちのちょう", SearchMode::Address, {"6040000", "6040000"}},
      {"ｼﾌﾞ", SearchMode::Code3, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.query);
    if (r.mode == SearchMode::Code3) {
      TqvKadrel store(dir.Path());
      store.SetSearchReadings(true);
      EXPECT_EQ(store.Search(J(r.query), r.mode, SearchScope::Both), SearchResult::Ok);
      EXPECT_EQ(store.Results().Count(), 0u);
      continue;
    }
    EXPECT_EQ(Codes(r.query, r.mode), r.codes);
  }
}

TEST_F(ReadingSearch, OffSearchesTheTextAlone) {
  EXPECT_EQ(Codes("しぶや", SearchMode::Address, SearchScope::Both, false), Lines{});
  EXPECT_EQ(Codes("ｓｈｉｂｕｙａ", SearchMode::Address, SearchScope::Both, false), Lines{"1500099"});
}

// The kept reading of a cut name is the whole reading, a repeated one once.
TEST_F(ReadingSearch, ReadingForFormsAndNarrowing) {
  TqvKadrel store(dir.Path());
  store.SetSearchReadings(true);
  ASSERT_EQ(store.Search(J("ほっかいどう"), SearchMode::All, SearchScope::Both), SearchResult::Ok);
  ASSERT_EQ(store.Results().Count(), 4u);
  Lines readings;
  for (size_t i = 0; i < store.Results().Count(); ++i)
    readings.push_back(Cp932ToUtf8(store.ReadingOf(store.Results()[i])));
  EXPECT_EQ(readings, (Lines{"ホッカイドウ サッポロシチュウオウク オオドオリニシ", "(カブ) ホツカイドウデンリヨク",
                             "ホッカイドウ チトセシ キョウワ", "ホッカイドウ チトセシ キョウワ"}));
  EXPECT_TRUE(store.ReadingHolds(store.Results()[0], J("odori")));
  EXPECT_FALSE(store.ReadingHolds(store.Results()[0], J("ちとせ")));
  EXPECT_FALSE(store.ReadingHolds(store.Results()[0], J("札幌")));
  EXPECT_EQ(store.ReadingOf(J("0000000 どこにもない")), "");

  ASSERT_EQ(store.Search(J("いちのちょう"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
  ASSERT_EQ(store.Results().Count(), 2u);
  EXPECT_EQ(Cp932ToUtf8(store.ReadingOf(store.Results()[0])), "キョウトフ キョウトシナカギョウク イチノチョウ");
}

// Readings that are missing, or that do not belong to the bytes of the data
// file loaded, are not used, and a file that is no readings file at all is
// refused before a byte of it is read: the folder searches as one without
// readings, at once.
TEST_F(ReadingSearch, UnusableReadingsAreIgnoredAtOnce) {
  const std::string areaReadings = dir.Path(kAreaReadingsFileName);
  const std::string kept = ReadFileBytes(areaReadings);
  {
    TqvKadrel store(dir.Path());
    EXPECT_TRUE(store.HasReadings());
  }
  // The readings of data sets that differ from this one in a town's name
  // (the same number of lines), or by a record.
  std::string sameCount, otherCount;
  {
    TempDir other;
    Lines area = {Area("1500002", "\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｼﾌﾞﾔ\"", "\"東京都\",\"渋谷区\",\"澁谷\"")};
    other.Write("KEN_ALL.CSV", CrLf(area));
    TqvKadrel::ImportInto(other.Path(), other.Path("KEN_ALL.CSV"), "");
    otherCount = ReadFileBytes(other.Path(kAreaReadingsFileName));
    const Lines data = FileLines(dir.Path(kAreaFileName));
    for (size_t i = 1; i < data.size(); i += 2)
      area.push_back(Area(data[i - 1], "\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｼﾌﾞﾔ\"",
                          "\"東京都\",\"渋谷区\",\"渋谷" + std::to_string(i) + "\""));
    area.erase(area.begin());
    other.Write("KEN_ALL.CSV", CrLf(area));
    TqvKadrel::ImportInto(other.Path(), other.Path("KEN_ALL.CSV"), "");
    sameCount = ReadFileBytes(other.Path(kAreaReadingsFileName));
    ASSERT_EQ(FileLines(other.Path(kAreaFileName)).size(), FileLines(dir.Path(kAreaFileName)).size());
  }
  const Lines records = FileLines(dir.Path(kAreaFileName));
  Lines olderForm;  // three lines a record, before the readings carried a fingerprint
  for (size_t i = 0; i < 3 * records.size() / 2; ++i) olderForm.push_back(J("シブヤ"));
  std::string otherFingerprint = kept;
  otherFingerprint[kept.find('\n') + 1] ^= 1;  // a digit of the size
  // Bytes changed after the import, the structure kept: a line end moved
  // in the first section, one bit of every fifth byte of the sections, a
  // digit of the header's own CRC; and the form before the CRCs.
  size_t body = 0;
  for (int n = 0; n < 4; ++n) body = kept.find('\n', body) + 1;
  std::string movedLineEnd = kept;
  const size_t lineEnd = kept.find('\n', body + 1);
  std::swap(movedLineEnd[lineEnd], movedLineEnd[lineEnd + 1]);
  std::string bitsChanged = kept;
  for (size_t i = body; i < kept.size(); i += 5) bitsChanged[i] ^= 0x02;
  std::string headerChanged = kept;
  headerChanged[body - 2] = headerChanged[body - 2] == '0' ? '1' : '0';
  std::string form2 = kept.substr(0, kept.rfind('\n', body - 2) + 1) + kept.substr(body);
  form2[std::string_view("BREVANTO-READINGS ").size()] = '2';

  const struct {
    const char* name;
    std::function<void()> make;
  } rows[] = {
      {"missing", [&] { std::remove(areaReadings.c_str()); }},
      {"empty", [&] { dir.Write(kAreaReadingsFileName, ""); }},
      {"the older form", [&] { dir.Write(kAreaReadingsFileName, CrLf(olderForm)); }},
      {"truncated", [&] { dir.Write(kAreaReadingsFileName, kept.substr(0, kept.size() - 5)); }},
      {"a header alone", [&] { dir.Write(kAreaReadingsFileName, kept.substr(0, kept.find('\n', 30) + 1)); }},
      {"one byte more", [&] { dir.Write(kAreaReadingsFileName, kept + "\n"); }},
      {"another fingerprint", [&] { dir.Write(kAreaReadingsFileName, otherFingerprint); }},
      {"bits changed in every section", [&] { dir.Write(kAreaReadingsFileName, bitsChanged); }},
      {"the header's CRC changed", [&] { dir.Write(kAreaReadingsFileName, headerChanged); }},
      {"the form before the CRCs", [&] { dir.Write(kAreaReadingsFileName, form2); }},
      {"another data set, same number of lines", [&] { dir.Write(kAreaReadingsFileName, sameCount); }},
      {"another data set's, other date", [&] { dir.Write(kAreaReadingsFileName, otherCount); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(areaReadings.c_str(), 0644), 0); }},
      {"/dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", areaReadings.c_str()), 0); }},
      {"a folder", [&] { ASSERT_EQ(::mkdir(areaReadings.c_str(), 0755), 0); }},
      {"a sparse 2 GB file",
       [&] {
         dir.Write(kAreaReadingsFileName, kept);
         ASSERT_EQ(::truncate(areaReadings.c_str(), off_t{2} << 30), 0);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::remove(areaReadings.c_str());
    ::rmdir(areaReadings.c_str());
    r.make();
    EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});
    EXPECT_EQ(Codes("shibuya", SearchMode::Address), Lines{"1500099"});  // its text
    EXPECT_EQ(Codes("とよたじどうしゃ", SearchMode::Organization), Lines{"4718571"});
    TqvKadrel store(dir.Path());
    store.SetSearchReadings(true);
    ASSERT_EQ(store.Search(J("渋谷"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
    EXPECT_EQ(store.Results().Count(), 3u);
    EXPECT_EQ(store.ReadingOf(store.Results()[0]), "");
  }
  // Each section is checked as it is read, so that a search reads no more
  // than it did: the damaged one is refused, the others serve.
  std::remove(areaReadings.c_str());
  dir.Write(kAreaReadingsFileName, movedLineEnd);
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});
  EXPECT_EQ(Codes("shibuya", SearchMode::Address), (Lines{"1500000", "1500002", "1500099"}));
  std::remove(areaReadings.c_str());
  dir.Write(kAreaReadingsFileName, kept);  // as the import wrote it: used again
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), (Lines{"1500000", "1500002", "1500099"}));
}

// A store that outlives an import into its folder (by its own window or by
// another process) answers from the records it loaded: their readings
// were opened with them, whatever the import puts in their place.
TEST_F(ReadingSearch, AReaderKeptOpenAcrossAnImportAnswersFromItsRecords) {
  for (const bool searchedBefore : {false, true}) {
    SCOPED_TRACE(searchedBefore ? "searched before the import" : "first search after the import");
    TqvKadrel::ImportInto(dir.Path(), dir.Path("KEN_ALL.CSV"), dir.Path("JIGYOSYO.CSV"));
    TqvKadrel store(dir.Path());
    store.SetSearchReadings(true);
    if (searchedBefore) ASSERT_EQ(store.Search(J("しぶや"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
    // The same number of records, every town now read ｼﾝｼﾞﾕｸ.
    TempDir csv;
    Lines area;
    const Lines data = FileLines(dir.Path(kAreaFileName));
    for (size_t i = 0; i + 1 < data.size(); i += 2)
      area.push_back(Area(std::to_string(1600000 + i), "\"ﾄｳｷｮｳﾄ\",\"ｼﾝｼﾞﾕｸｸ\",\"ｼﾝｼﾞﾕｸ\"",
                          "\"東京都\",\"新宿区\",\"新宿" + std::to_string(i) + "\""));
    csv.Write("KEN_ALL.CSV", CrLf(area));
    ASSERT_EQ(TqvKadrel::ImportInto(dir.Path(), csv.Path("KEN_ALL.CSV"), ""), LoadStatus::AreaOnly);

    ASSERT_EQ(store.Search(J("しぶや"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
    Lines codes;
    for (size_t i = 0; i < store.Results().Count(); ++i) codes.emplace_back(store.Results()[i].substr(0, 7));
    EXPECT_EQ(codes, (Lines{"1500000", "1500002", "1500099"}));
    ASSERT_EQ(store.Search(J("しんじゅく"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
    EXPECT_EQ(store.Results().Count(), 0u);
    EXPECT_EQ(Cp932ToUtf8(store.ReadingOf(J("1500002 東京都渋谷区渋谷"))), "トウキョウト シブヤク シブヤ");
    // A store loaded after it has the new records with their readings.
    EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});
    EXPECT_EQ(Codes("しんじゅく", SearchMode::Address).size(), data.size() / 2);
  }
}

// A readings file that cannot be written is the import's error, naming it:
// its data file is in place (searched by its text), and the import stops
// there, so that the caller (an update keeping validators) never takes the
// set as done.
TEST_F(ReadingSearch, AReadingsFileThatCannotBeWrittenIsAnError) {
  std::remove(dir.Path(kAreaReadingsFileName).c_str());
  std::remove(dir.Path(kOrgFileName).c_str());
  ASSERT_EQ(::mkdir(dir.Path(kAreaReadingsFileName).c_str(), 0755), 0);
  dir.Write(std::string(kAreaReadingsFileName) + "/keep", "x");  // a folder that no file replaces
  try {
    TqvKadrel::ImportInto(dir.Path(), dir.Path("KEN_ALL.CSV"), dir.Path("JIGYOSYO.CSV"));
    ADD_FAILURE() << "no error";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.File(), dir.Path(kAreaReadingsFileName));
  }
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});
  EXPECT_EQ(Codes("渋谷", SearchMode::Address), (Lines{"1500000", "1500002", "1500099"}));
  EXPECT_FALSE(FileFound(dir.Path(kOrgFileName)));
}

// The date file is a help to the reader: a FIFO in its place is refused at
// once by the store and replaced by the import, never waited on.
TEST_F(ReadingSearch, AFifoAsTheDateFileIsNeverWaitedOn) {
  std::remove(dir.Path(kDateFileName).c_str());
  ASSERT_EQ(::mkfifo(dir.Path(kDateFileName).c_str(), 0644), 0);
  {
    TqvKadrel store(dir.Path());
    EXPECT_EQ(store.Status(), LoadStatus::Both);
    EXPECT_EQ(store.AreaDate(), "");
  }
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), (Lines{"1500000", "1500002", "1500099"}));
  ASSERT_EQ(TqvKadrel::ImportInto(dir.Path(), dir.Path("KEN_ALL.CSV"), dir.Path("JIGYOSYO.CSV")), LoadStatus::Both);
  EXPECT_FALSE(TqvKadrel(dir.Path()).AreaDate().empty());
}
