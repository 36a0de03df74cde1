// Search by reading over a small imported data folder: which records a
// reading finds, in which modes, and a folder whose readings are missing or
// do not belong to its data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/DataFileNames.h"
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

// Readings that are missing, or that do not belong to the data file beside
// them, are not used: the folder searches as one without readings.
TEST_F(ReadingSearch, UnusableReadingsAreLeftAlone) {
  const std::string areaReadings = dir.Path(kAreaReadingsFileName);
  {
    TqvKadrel store(dir.Path());
    EXPECT_TRUE(store.HasReadings());
  }
  RecordDataDate(areaReadings, "2001-01-01");  // written by another import
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});
  EXPECT_EQ(Codes("とよたじどうしゃ", SearchMode::Organization), Lines{"4718571"});

  RecordDataDate(areaReadings, TqvKadrel(dir.Path()).AreaDate());
  const Lines kept = FileLines(areaReadings);
  dir.Write(kAreaReadingsFileName, "\xBC\r\n");  // the wrong number of lines
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});

  // The file as the import wrote it is used again; with its keys in
  // another form than this program makes (kana as CP932) it is not.
  dir.Write(kAreaReadingsFileName, CrLf(kept));
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), (Lines{"1500000", "1500002", "1500099"}));
  Lines lines = kept;
  for (size_t i = 0; i < lines.size() / 3; ++i) lines[lines.size() / 3 + i] = KanaKey(lines[i]);
  dir.Write(kAreaReadingsFileName, CrLf(lines));
  EXPECT_EQ(Codes("しぶや", SearchMode::Address), Lines{});

  std::remove(areaReadings.c_str());
  std::remove(dir.Path(kOrgReadingsFileName).c_str());
  TqvKadrel store(dir.Path());
  EXPECT_FALSE(store.HasReadings());
  store.SetSearchReadings(true);
  ASSERT_EQ(store.Search(J("渋谷"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
  EXPECT_EQ(store.Results().Count(), 3u);
  EXPECT_EQ(store.ReadingOf(store.Results()[0]), "");
}
