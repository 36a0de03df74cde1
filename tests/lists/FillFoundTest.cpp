// brevanto-cli fill on lists as others keep them: a title above the
// header, the open-data form's split columns beside the whole address, a
// town's list that names neither prefecture nor city, codes as people and
// spreadsheets write them, line breaks inside a cell; and what it says it
// read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "tests/lists/ListFixtures.h"

extern char** environ;

namespace {

// The towns the cases need, as the data files write them.
void WriteData(const TempDir& dir) {
  const char* area[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"5060000", "岐阜県高山市"},
      {"5060021", "岐阜県高山市名田町"},
      {"5060053", "岐阜県高山市昭和町"},
      {"5060035", "岐阜県高山市新宮町"},
      {"4093800", "山梨県中巨摩郡昭和町"},
      {"4093852", "山梨県中巨摩郡昭和町飯喰"},
      {"8110100", "福岡県糟屋郡新宮町"},
      {"8110115", "福岡県糟屋郡新宮町新宮"},
      {"0600000", "北海道札幌市中央区"},
      {"0600001", "北海道札幌市中央区北一条西(1〜19丁目)"},
      {"0010000", "北海道札幌市北区"},
      {"0010010", "北海道札幌市北区北十条西(1〜4丁目)"},
      {"0600808", "北海道札幌市北区北八条西"},
      {"5000000", "岐阜県岐阜市"},
      {"5008012", "岐阜県岐阜市山口町"},
      {"0600008", "北海道札幌市中央区北八条西"},
      {"2760000", "千葉県八千代市"},
      {"2760027", "千葉県八千代市村上(村上団地)"},
      {"2760028", "千葉県八千代市村上(その他)"},
      {"1006805", "東京都千代田区丸の内JPタワー(5階)"},
      {"1830000", "東京都府中市"},
      {"7260000", "広島県府中市"},
      {"7300000", "広島県広島市中区"},
      {"7300011", "広島県広島市中区基町"},
      {"7594100", "山口県長門市"},
      {"7594106", "山口県長門市仙崎"},
      {"7594107", "山口県長門市通"},
      {"7580000", "山口県萩市"},
      {"7580061", "山口県萩市椿"},
      {"7594621", "山口県長門市通町"},
      {"1040000", "東京都中央区"},
      {"1040061", "東京都中央区銀座"},
  };
  std::string a;
  for (const auto& r : area) a += J(r[0]) + "\r\n" + J(r[1]) + "\r\n";
  dir.Write("KadrelA.txt", a);
}

class FillFound : public ::testing::Test {
 protected:
  void SetUp() override { WriteData(data); }

  Outcome Fill(std::vector<std::string> args) {
    args.insert(args.begin(), {"fill", "--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ, "");
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    files.Write(name, bytes);
    return files.Path(name);
  }
  // The verdict, code and note of each row after the first `skip` (the
  // last of which is the header).
  struct Result {
    std::string verdict, code, note;
  };
  std::vector<Result> Results(const std::string& name, size_t skip) {
    std::vector<Result> r;
    const Table out = ReadTable(files.Path(name));
    const size_t width = out.at(skip - 1).size();  // the header's: a sheet leaves out empty cells at the end
    for (size_t i = skip; i < out.size(); ++i) {
      auto row = out[i];
      row.resize(width);
      r.push_back({row[width - 4], row[width - 3], row[width - 1]});
    }
    return r;
  }

  TempDir data, scratch, files;
};

// A town's shop list: a title, a blank row, then the header with its
// names spaced out; a registration number of seven digits beside the
// code; no prefecture nor city in the addresses.
const Table kShops = {
    {"高山市内の店舗一覧（令和8年4月）"},
    {},
    {"No", "登録番号", "店名", "〒", "所　　在　　地"},
    {"1", "2310001", "名田屋", "506-0021", "名田町2-74-1"},
    {"2", "2310002", "昭和堂", "506-0053", "昭和町3-181-3"},
    {"3", "2310003", "新宮庵", "506-0035", "新宮町700-64"},
    {"4", "2310004", "名田商店", "", "名田町1-1"},
};

}  // namespace

TEST_F(FillFound, ATownsListBelowItsTitleIsReadInTheTownTheCodesName) {
  for (const bool workbook : {false, true}) {
    SCOPED_TRACE(workbook ? "workbook with an autoFilter on the header" : "CSV");
    std::string path;
    if (workbook) {
      path = files.Path("店舗.xlsx");
      WriteWorkbook(path, kShops, 1, /*autoFilterRow=*/2);
    } else {
      path = Write("店舗.csv", CsvText(kShops));
    }
    const Outcome o = Fill({path});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string output = workbook ? "店舗_郵便番号.xlsx" : "店舗_郵便番号.csv";
    const Table out = ReadTable(files.Path(output));
    // A sheet leaves its blank row out: it is read as no row at all.
    const size_t header = workbook ? 1 : 2;
    ASSERT_EQ(out.size(), kShops.size() - (workbook ? 1 : 0));
    EXPECT_EQ(out[0], kShops[0]);  // the title as it was, no verdict
    EXPECT_EQ(out[header].back(), "備考");
    const auto r = Results(output, header + 1);
    ASSERT_EQ(r.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(r[i].verdict, "一致") << i << " " << r[i].note;
      EXPECT_EQ(r[i].note, "");
    }
    EXPECT_EQ(r[3].verdict, "確定") << r[3].note;
    EXPECT_EQ(r[3].code, "506-0021");
    EXPECT_NE(r[3].note.find("岐阜県高山市"), std::string::npos) << r[3].note;
    EXPECT_NE(o.err.find("header row 3; address: 所　　在　　地 (column 5); postal code: 〒 (column 4)"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("rows above the header (left as they were)\t" + std::to_string(header)), std::string::npos)
        << o.err;
  }
  // Named as the header names them, blanks aside.
  const std::string csv = Write("店舗.csv", CsvText(kShops));
  const Outcome named = Fill({"--code", "〒", "--address", "所在地", "--output", files.Path("named.csv"), csv});
  EXPECT_EQ(named.status, 0) << named.err;
}

TEST_F(FillFound, TheListsOwnMunicipalityIsNamedOrFound) {
  const std::string path = Write("町.csv", CsvText({{"住所"}, {"昭和町3-181-3"}, {"新宮町700-64"}}));
  const Outcome in = Fill({"--in", "岐阜県高山市", path});
  EXPECT_EQ(in.status, 0) << in.err;
  for (const auto& r : Results("町_郵便番号.csv", 1)) {
    EXPECT_EQ(r.verdict, "確定");
    EXPECT_EQ(r.code.substr(0, 3), "506") << r.note;
    EXPECT_NE(r.note.find("「岐阜県高山市」で読んだ"), std::string::npos) << r.note;
  }
  EXPECT_NE(in.err.find("read in 岐阜県高山市"), std::string::npos) << in.err;
  const Outcome nowhere = Fill({"--in", "架空県架空市", "--output", files.Path("x.csv"), path});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_NE(nowhere.err.find("--in"), std::string::npos) << nowhere.err;
}

TEST_F(FillFound, AWardsNameAloneThatSeveralCitiesHaveIsRefused) {
  const std::string path = Write("区.csv", CsvText({{"住所"}, {"北一条西2丁目"}}));
  const Outcome several = Fill({"--in", "中央区", path});
  EXPECT_EQ(several.status, 2);
  EXPECT_NE(several.err.find("--in \"中央区\" is a ward of several cities (北海道札幌市中央区, 東京都中央区)"),
            std::string::npos)
      << several.err;
  const Outcome city = Fill({"--in", "札幌市中央区", path});
  EXPECT_EQ(city.status, 0) << city.err;
  EXPECT_EQ(Results("区_郵便番号.csv", 1).at(0).code, "060-0001");
}

// Five or six digits are a code whose zeros a spreadsheet dropped only
// where the column shows it; an address made from one is checked by a person.
TEST_F(FillFound, SixDigitsAreACodeOnlyWhereTheColumnLostItsZeros) {
  const Outcome typed = Fill({Write("typed.csv", CsvText({{"住所", "郵便番号"},
                                                          {"", "600001"},
                                                          {"東京都千代田区丸の内1", "100-0005"},
                                                          {"東京都千代田区丸の内2", "100-0005"}}))});
  const auto t = Results("typed_郵便番号.csv", 1);
  ASSERT_EQ(t.size(), 3u) << typed.err;
  EXPECT_EQ(t[0].verdict, "不明な郵便番号") << t[0].note;
  EXPECT_EQ(t[0].code, "");

  const Outcome lost = Fill({Write("lost.csv", CsvText({{"住所", "郵便番号"}, {"", "600001"}, {"", "10005"}}))});
  EXPECT_EQ(lost.status, 3) << lost.err;
  const auto l = Results("lost_郵便番号.csv", 1);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].verdict, "住所を補完");
  EXPECT_EQ(l[0].code, "060-0001");
  EXPECT_NE(l[0].note.find("要確認"), std::string::npos) << l[0].note;

  // A number cell of a workbook has lost its zeros whatever the others hold.
  const std::string book = files.Path("book.xlsx");
  WriteWorkbook(book, {{"住所", "郵便番号"}, {"", "600001"}, {"東京都千代田区丸の内1", "100-0005"}}, 1);
  EXPECT_EQ(Fill({book, "--output", files.Path("book.csv")}).status, 3);
  const auto b = Results("book.csv", 1);
  EXPECT_EQ(b.at(0).verdict, "住所を補完");
  EXPECT_NE(b.at(0).note.find("要確認"), std::string::npos) << b.at(0).note;
}

TEST_F(FillFound, TheDefaultOutputIsNeverWrittenThroughALinkFoundThere) {
  const std::string path = Write("list.csv", CsvText({{"住所"}, {"東京都千代田区丸の内1"}}));
  const std::string target = Write("elsewhere.txt", "someone's file");
  ASSERT_EQ(::symlink(target.c_str(), files.Path("list_郵便番号.csv").c_str()), 0);
  const Outcome o = Fill({path});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("is a symbolic link where the filled list would go"), std::string::npos) << o.err;
  EXPECT_EQ(ReadTable(target), (Table{{"someone's file"}}));
  // Named by the person, the link is theirs to use.
  EXPECT_EQ(Fill({path, "--output", files.Path("list_郵便番号.csv")}).status, 0);
}

TEST_F(FillFound, TheWholeAddressWinsAndNoCodeOrSecondAddressIsJoined) {
  const Table openData = {
      {"全国地方公共団体コード", "ID", "名称", "所在地_全国地方公共団体コード", "町字ID", "所在地_連結表記",
       "所在地_都道府県", "所在地_市区町村", "所在地_町字", "所在地_番地以下", "建物名等(方書)", "郵便番号"},
      {"212032", "1", "店A", "212032", "", "岐阜県高山市名田町2-74-1", "岐阜県", "高山市", "名田町", "2-74-1", "",
       "5060021"},
      // The whole address left blank: its parts are read.
      {"212032", "2", "店B", "212032", "", "", "岐阜県", "高山市", "昭和町", "3-181-3", "", "5060053"},
  };
  const Outcome o = Fill({Write("open.csv", CsvText(openData))});
  EXPECT_EQ(o.status, 0) << o.err;
  for (const auto& r : Results("open_郵便番号.csv", 1)) EXPECT_EQ(r.verdict, "一致") << r.note;

  const Table people = {{"氏名", "自宅住所", "勤務先住所", "郵便番号"},
                        {"a", "", "東京都千代田区丸の内1-9-1", "100-0005"},
                        {"b", "", "東京都千代田区丸の内2-1", "100-0005"},
                        {"c", "北海道札幌市中央区北一条西2丁目", "", "100-0005"}};
  const Outcome p = Fill({Write("people.csv", CsvText(people))});
  EXPECT_NE(p.err.find("address: 勤務先住所 (column 3) (not 自宅住所 (column 2))"), std::string::npos) << p.err;
  const auto r = Results("people_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].verdict, "一致");
  EXPECT_EQ(r[2].verdict, "住所を補完");  // the office left blank: the home address is not taken

  const Outcome past = Fill({"--address", "9", Write("three.csv", CsvText({{"a", "b", "c"}, {"1", "2", "3"}}))});
  EXPECT_EQ(past.status, 2);
  EXPECT_NE(past.err.find("past the last column"), std::string::npos) << past.err;
}

// The open-data form of a city's list: the whole address (所在地_連結表記)
// often leaves out the prefecture and city its split columns give.
TEST_F(FillFound, TheRowsOwnColumnsCompleteTheAddress) {
  const struct {
    const char *whole, *city, *town, *block;
    const char *verdict, *code, *note;
  } cases[] = {
      {"仙崎2874番地", "長門市", "仙崎", "2874番地", "確定", "759-4106", ""},
      {"通936", "長門市", "通", "936", "確定", "759-4107", ""},
      {"山口県長門市仙崎1", "長門市", "仙崎", "1", "確定", "759-4106", ""},
      // The whole address left blank, and the city written again in the town's column.
      {"", "長門市", "長門市仙崎", "2874", "確定", "759-4106", ""},
      // The address names another city than the column: a person decides.
      {"萩市椿1234", "長門市", "椿", "1234", "候補", "758-0061", "住所の「山口県萩市」と列「所在地_市区町村」の「長門市」が違う"},
      {"広島県広島市中区基町1", "長門市", "", "", "候補", "730-0011", "住所の「広島県」と列の「山口県」が違う"},
  };
  Table input{{"名称", "所在地_連結表記", "所在地_都道府県", "所在地_市区町村", "所在地_町字", "所在地_番地以下"}};
  for (const auto& c : cases) input.push_back({"施設", c.whole, "山口県", c.city, c.town, c.block});
  const Outcome o = Fill({Write("352110_tourism.csv", CsvText(input))});
  EXPECT_NE(o.err.find("(completed from 所在地_都道府県 (column 3) + 所在地_市区町村 (column 4))"), std::string::npos)
      << o.err;
  const auto r = Results("352110_tourism_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), std::size(cases));
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].whole) + " / " + cases[i].town);
    EXPECT_EQ(r[i].verdict, cases[i].verdict) << r[i].note;
    EXPECT_EQ(r[i].code, cases[i].code) << r[i].note;
    if (*cases[i].note) EXPECT_NE(r[i].note.find(cases[i].note), std::string::npos) << r[i].note;
    else EXPECT_EQ(r[i].note, "");
  }
}

TEST_F(FillFound, CodesAsWrittenAndEveryPartOfACellAreRead) {
  const struct {
    const char* address;
    const char* code;
    const char* note;  // a part of 備考
  } cases[] = {
      {"北海道札幌市中央区北一条西2丁目", "060 0001", ""},
      {"北海道札幌市中央区北一条西2丁目", "060－0001", ""},
      {"北海道札幌市中央区北一条西2丁目", "〒０６０ー０００１", ""},
      {"北海道札幌市北区北十条西3丁目", "10010", "郵便番号「10010」に先頭の0を補った"},
      // A line break inside the cell, and one of the town's own records.
      {"千葉県八千代市村上1113-1\n村上団地1-47", "276-0027", ""},
      {"\r\n東京都千代田区丸の内1-9-1\n", "100-0005", ""},
  };
  Table input{{"住所", "郵便番号"}};
  for (const auto& c : cases) input.push_back({c.address, c.code});
  const Outcome o = Fill({Write("codes.csv", CsvText(input))});
  EXPECT_EQ(o.status, 0) << o.err;
  // A building's floor code at a bare block of its town: the text rules it out.
  const Outcome bare = Fill({Write("bare.csv", CsvText({{"住所", "郵便番号"}, {"東京都千代田区丸の内1-9-1", "100-6805"}}))});
  EXPECT_EQ(Results("bare_郵便番号.csv", 1).at(0).verdict, "不一致") << bare.err;
  const auto r = Results("codes_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), std::size(cases));
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(cases[i].address);
    EXPECT_EQ(r[i].verdict, "一致") << r[i].note;
    if (*cases[i].note) EXPECT_NE(r[i].note.find(cases[i].note), std::string::npos) << r[i].note;
    else EXPECT_EQ(r[i].note, "");
  }
}

TEST_F(FillFound, SaysHowToNameTheColumnsWhenMostRowsDisagree) {
  Table input{{"住所", "郵便番号"}};
  for (int i = 1; i <= 4; ++i) input.push_back({"東京都千代田区丸の内" + std::to_string(i) + "-1", "506-0021"});
  const Outcome o = Fill({Write("wrong.csv", CsvText(input))});
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.err.find("--header-row N"), std::string::npos) << o.err;
}

TEST_F(FillFound, ACandidateOfTheCodesPrefectureComesFirst) {
  // 府中市 is in Tokyo and in Hiroshima; the code, of Hiroshima, is not the town's.
  const Outcome o = Fill({Write("fuchu.csv", CsvText({{"住所", "郵便番号"}, {"府中市", "730-0011"}}))});
  EXPECT_EQ(o.status, 3) << o.err;
  const auto r = Results("fuchu_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].verdict, "候補");
  EXPECT_EQ(r[0].code, "726-0000") << r[0].note;
  EXPECT_NE(r[0].note.find("入力の郵便番号730-0011は"), std::string::npos) << r[0].note;
}

TEST_F(FillFound, TheGivenCodeChoosesTheWardACityWithoutOneLeftOpen) {
  // 北八条西 is a town of 北区 and of 中央区; 北十条西 of 北区 only.
  const Outcome o = Fill({Write("wards.csv", CsvText({{"住所", "郵便番号"},
                                                      {"札幌市北8条西5丁目", "060-0808"},
                                                      {"札幌市北8条西5丁目", "060-0008"},
                                                      {"札幌市北8条西5丁目", ""},
                                                      {"札幌市北10条西3丁目", ""}}))});
  EXPECT_EQ(o.status, 3) << o.err;
  const auto r = Results("wards_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].verdict, "一致") << r[0].note;
  EXPECT_EQ(r[1].verdict, "一致") << r[1].note;
  EXPECT_EQ(r[2].verdict, "候補") << r[2].note;
  EXPECT_EQ(r[3].verdict, "確定") << r[3].note;
  EXPECT_EQ(r[3].code, "001-0010") << r[3].note;
}

TEST_F(FillFound, ATownNamedLikeAPrefectureIsReadInTheCodesPlace) {
  // 山口 at the start is no 山口県 here: the code's town is 岐阜市山口町.
  const Outcome o =
      Fill({Write("yamaguchi.csv", CsvText({{"住所", "郵便番号"}, {"山口町17", "500-8012"}, {"山口町17", "506-0021"}}))});
  EXPECT_EQ(o.status, 3) << o.err;
  const auto r = Results("yamaguchi_郵便番号.csv", 1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].verdict, "一致") << r[0].note;
  EXPECT_NE(r[1].verdict, "一致") << r[1].note;
}
