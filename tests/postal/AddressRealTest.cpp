// Reading written addresses over the whole country's data, imported from
// the postal service's archives kept in the repository: a table of
// addresses written by hand, and every organisation address of
// JIGYOSYO.CSV against the town KEN_ALL.CSV gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "postal/Kadrel.h"
#include "files/DataFileNames.h"
#include "postal/address/AddressResolver.h"
#include "postal/DataFingerprint.h"
#include "postal/address/TownIndexFile.h"
#include "postal/address/TownIndexLayout.h"
#include "postal/address/MergedMunicipalities.h"
#include "tests/postal/ExpectedTowns.h"
#include "text/Cp932.h"

using namespace brevanto;

namespace {

std::string OfficialCsv() {
  const char* dir = std::getenv("BREVANTO_OFFICIAL_CSV");
  return dir ? dir : "";
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class AddressReal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string csv = OfficialCsv();
    if (csv.empty() || ReadWhole(csv + "/KEN_ALL.CSV").empty()) return;
    dir_ = std::make_unique<TempDir>();
    TqvKadrel::ImportInto(dir_->Path(), csv + "/KEN_ALL.CSV", csv + "/JIGYOSYO.CSV", {});
    store_ = std::make_unique<TqvKadrel>(dir_->Path());
  }
  static void TearDownTestSuite() {
    store_.reset();
    dir_.reset();
  }
  void SetUp() override {
    if (!store_)
      FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there: the repository keeps their archives in "
                "data/postal (or configure with -DBREVANTO_OFFICIAL_DATA=their folder)";
  }

  // The answer as "kind: line | line", lines in UTF-8.
  static std::string Answer(const std::string& utf8) {
    const AddressAnswer a = store_->ResolveAddress(Utf8ToCp932(utf8));
    static const char* kinds[] = {"none", "exact", "candidates", "digital"};
    std::string s = kinds[static_cast<int>(a.kind)];
    for (size_t i = 0; i < a.records.size(); ++i)
      s += (i == 0 ? ": " : " | ") + Cp932ToUtf8(store_->AreaResultLine(a.records[i]));
    return s;
  }

  static std::unique_ptr<TempDir> dir_;
  static std::unique_ptr<TqvKadrel> store_;
};

std::unique_ptr<TempDir> AddressReal::dir_;
std::unique_ptr<TqvKadrel> AddressReal::store_;

TEST_F(AddressReal, HandWrittenAddresses) {
  struct Row {
    const char* what;
    const char* written;
    const char* answer;  // kind, then the lines
  } rows[] = {
      {"the issue's example", "港区六本木6-10-1 六本木ヒルズ森タワー 38F",
       "exact: 1066138 東京都港区六本木六本木ヒルズ森タワー(38階)"},
      {"whole, with 〒 and code", "〒100-0005 東京都千代田区丸の内１丁目９番１号",
       "exact: 1000005 東京都千代田区丸の内"},
      {"N-M-K", "東京都千代田区丸の内1-9-1", "exact: 1000005 東京都千代田区丸の内"},
      {"blanks anywhere", "東京都 千代田区 丸の内 1 - 9 - 1", "exact: 1000005 東京都千代田区丸の内"},
      {"N丁目M-K, no prefecture", "大阪市北区梅田3丁目1-1", "exact: 5300001 大阪府大阪市北区梅田"},
      {"kanji 丁目", "千代田区丸の内一丁目9番1号", "exact: 1000005 東京都千代田区丸の内"},
      {"kanji 条 in the data, digits written", "札幌市中央区北1条西6丁目1-2",
       "exact: 0600001 北海道札幌市中央区北一条西(1～19丁目)"},
      {"range of 丁目, the second record", "札幌市中央区大通西22丁目",
       "exact: 0640820 北海道札幌市中央区大通西(20～28丁目)"},
      {"list of 丁目", "帯広市自由が丘2丁目3", "exact: 0800848 北海道帯広市自由が丘(1，2丁目)"},
      {"spelling variant", "帯広市自由ヶ丘3丁目", "exact: 0802476 北海道帯広市自由が丘(3～7丁目)"},
      {"丁目 番 号 list", "新宿区西早稲田2丁目1番5号", "exact: 1620051 東京都新宿区西早稲田(2丁目1番1～23号，2番)"},
      {"丁目 番 号 list, its 2番", "新宿区西早稲田2-2-30", "exact: 1620051 東京都新宿区西早稲田(2丁目1番1～23号，2番)"},
      {"(その他) when no list holds it", "新宿区西早稲田2丁目3-1", "exact: 1690051 東京都新宿区西早稲田(その他)"},
      {"番 ranges in a 丁目", "江戸川区西瑞江4丁目11-3",
       "exact: 1340015 東京都江戸川区西瑞江(4丁目1～2番・10～27番，5丁目)"},
      {"番 ranges, the other record", "江戸川区西瑞江4-3-1", "exact: 1320015 東京都江戸川区西瑞江(3丁目，4丁目3～9番)"},
      {"番地 range", "宮崎市高岡町内山3000", "exact: 8802221 宮崎県宮崎市高岡町内山(1～3214番地)"},
      {"番地 range, beyond it", "宮崎市高岡町内山4000番地", "exact: 8802321 宮崎県宮崎市高岡町内山(その他)"},
      {"地割", "宮古市川井第10地割5", "exact: 0282402 岩手県宮古市川井(第9地割～第11地割)"},
      {"地割 in kanji", "宮古市川井第十地割5", "exact: 0282402 岩手県宮古市川井(第9地割～第11地割)"},
      {"小字 list", "稚内市抜海村上勇知123", "exact: 0984581 北海道稚内市抜海村(上勇知，下勇知，夕来，オネトマナイ)"},
      {"字 written", "稚内市抜海村字下勇知123",
       "exact: 0984581 北海道稚内市抜海村(上勇知，下勇知，夕来，オネトマナイ)"},
      {"大字 written, not in the data", "石川郡浅川町大字浅川字背戸谷地112番地の15",
       "exact: 9636204 福島県石川郡浅川町浅川"},
      {"(丁目)", "弘前市中野3丁目", "exact: 0368155 青森県弘前市中野(丁目)"},
      {"(番地)", "石川郡石川町新屋敷12番地", "exact: 9637884 福島県石川郡石川町新屋敷(番地)"},
      {"without the county", "石川町新屋敷12番地", "exact: 9637884 福島県石川郡石川町新屋敷(番地)"},
      {"floor in full width", "東京都港区六本木6ー10ー1六本木ヒルズ森タワー２３Ｆ",
       "exact: 1066123 東京都港区六本木六本木ヒルズ森タワー(23階)"},
      {"floor as 階, with a room", "港区六本木6丁目10番1号 六本木ヒルズ森タワー23階 2301号室",
       "exact: 1066123 東京都港区六本木六本木ヒルズ森タワー(23階)"},
      {"basement", "港区六本木6-10-1六本木ヒルズ森タワー地下1階",
       "exact: 1066190 東京都港区六本木六本木ヒルズ森タワー(地階・階層不明)"},
      {"B1F", "港区六本木6-10-1六本木ヒルズ森タワーB1F",
       "exact: 1066190 東京都港区六本木六本木ヒルズ森タワー(地階・階層不明)"},
      {"B1", "港区六本木6-10-1 六本木ヒルズ森タワー B1",
       "exact: 1066190 東京都港区六本木六本木ヒルズ森タワー(地階・階層不明)"},
      {"the building without a floor", "港区六本木6-10-1六本木ヒルズ森タワー",
       "exact: 1066190 東京都港区六本木六本木ヒルズ森タワー(地階・階層不明)"},
      {"no building named", "東京都港区六本木6-10-1", "exact: 1060032 東京都港区六本木"},
      {"a town the city does not list", "東京都千代田区架空町1", "candidates: 1000000 東京都千代田区"},
      {"一円", "大分県東国東郡姫島村1234", "exact: 8721501 大分県東国東郡姫島村姫島村一円"},
      {"一円, without the county", "大分県姫島村", "exact: 8721501 大分県東国東郡姫島村姫島村一円"},
      {"一円, a place of the village named", "大分県東国東郡姫島村大字姫島1234",
       "exact: 8721501 大分県東国東郡姫島村姫島村一円"},
      {"a lot number right after the city", "静岡県下田市1-4-28",
       "exact: 4150001 静岡県下田市下田市の次に番地がくる場合"},
      {"a town the data does not know after that city", "静岡県下田市外ケ岡1番地の1",
       "candidates: 4150000 静岡県下田市"},
      {"Kyoto street", "京都市中京区烏丸通二条下る秋野々町123", "exact: 6040847 京都府京都市中京区秋野々町"},
      {"Kyoto street with ル", "京都市中京区土手町通竹屋町下ル鉾田町287", "exact: 6040902 京都府京都市中京区鉾田町"},
      {"Kyoto, one of three 住吉町", "京都市下京区河原町通七条上る住吉町1",
       "exact: 6008143 京都府京都市下京区住吉町(河原町通七条上る，河原町通下枳殻馬場下る，下枳殻馬場通河原町西入，"
       "下珠数屋町通高倉東入)"},
      {"Kyoto, direction without ル", "京都市下京区四条通烏丸東入長刀鉾町20", "exact: 6008008 京都府京都市下京区長刀鉾町"},
      {"Kyoto, the street is a town's name", "京都市下京区烏丸通四条下ル水銀屋町620",
       "exact: 6008411 京都府京都市下京区水銀屋町"},
      {"Kyoto, kept", "京都市中京区寺町通御池上る上本能寺前町488", "exact: 6040925 京都府京都市中京区上本能寺前町"},
      {"Kyoto, two directions", "京都市中京区三条通河原町東入中島町74", "exact: 6048004 京都府京都市中京区中島町"},
      {"Kyoto, unknown town after a street", "京都市下京区烏丸通四条下ル架空町620",
       "candidates: 6008175 京都府京都市下京区烏丸(2丁目) | 6000000 京都府京都市下京区"},
      {"町 left out, 大字 written", "群馬県太田市大字飯塚123", "exact: 3730817 群馬県太田市飯塚町"},
      {"町 inside a compound name left out", "滋賀県長浜市余呉中之郷100", "exact: 5290515 滋賀県長浜市余呉町中之郷"},
      {"leading part of a compound name left out", "滋賀県長浜市中之郷100",
       "exact: 5290515 滋賀県長浜市余呉町中之郷"},
      {"a ward the data does not write", "三重県北牟婁郡紀北町紀伊長島区長島100",
       "exact: 5193205 三重県北牟婁郡紀北町長島"},
      {"old kanji in the town", "岐阜県加茂郡富加町瀧田1511", "exact: 5013305 岐阜県加茂郡富加町滝田"},
      {"old kanji in the prefecture's town", "青森県弘前市大字藏主町7-1", "exact: 0368345 青森県弘前市蔵主町"},
      {"popular form", "香川県小豆郡土庄町淵崎甲531-1", "exact: 7614121 香川県小豆郡土庄町渕崎"},
      {"compatibility ideograph 塚", "東京都豊島区南大\uFA101-1", "exact: 1700005 東京都豊島区南大塚"},
      {"katakana ニ for 二", "神奈川県足柄下郡箱根町ニノ平1121", "exact: 2500407 神奈川県足柄下郡箱根町二ノ平"},
      {"the town in hiragana", "東京都千代田区まるのうち1-9-1", "exact: 1000005 東京都千代田区丸の内"},
      {"the town in half-width katakana", "千代田区ﾏﾙﾉｳﾁ1-9-1", "exact: 1000005 東京都千代田区丸の内"},
      {"the town partly in kana, its reading last", "千代田区丸のうち1-9-1", "exact: 1000005 東京都千代田区丸の内"},
      {"the town partly in kana, its reading first", "千代田区かすみが関1-1", "exact: 1000013 東京都千代田区霞が関"},
      {"the town in kana, split by 丁目", "札幌市中央区おおどおりにし22丁目",
       "exact: 0640820 北海道札幌市中央区大通西(20～28丁目)"},
      {"prefecture without 県", "宮城仙台市青葉区国分町3-1-1", "exact: 9800803 宮城県仙台市青葉区国分町"},
      {"prefecture without 県, a city of its name", "千葉市中央区中央1-1", "exact: 2600013 千葉県千葉市中央区中央"},
      {"千葉 without 県, then 市川市", "千葉市川市八幡1-1", "exact: 2720021 千葉県市川市八幡"},
      {"a half of a town by what follows its 丁目", "札幌市白石区本郷通3丁目北1-1",
       "exact: 0030025 北海道札幌市白石区本郷通(北)"},
      {"a hint in brackets", "群馬県吾妻郡嬬恋村干俣（万座温泉）",
       "exact: 3771528 群馬県吾妻郡嬬恋村干俣(吾妻鉱山，万座温泉)"},
      {"before a merger", "埼玉県北埼玉郡騎西町騎西100", "exact: 3470105 埼玉県加須市騎西"},
      {"before a merger, the town named with the former municipality", "滋賀県伊香郡余呉町中之郷100",
       "exact: 5290515 滋賀県長浜市余呉町中之郷"},
      {"the ward left out, a town of one ward", "熊本市水前寺1丁目1", "exact: 8620950 熊本県熊本市中央区水前寺"},
      {"the ward left out, a town of two wards", "札幌市北8条西5丁目",
       "candidates: 0600808 北海道札幌市北区北八条西 | 0600008 北海道札幌市中央区北八条西"},
      {"東京都 and a town of one special ward", "東京都丸の内1-9-1", "exact: 1000005 東京都千代田区丸の内"},
      {"a ward of 浜松市 before 2024", "静岡県浜松市中区中沢町10", "exact: 4300904 静岡県浜松市中央区中沢町"},
      {"浜松市北区 before 2024, now two wards", "浜松市北区細江町気賀1",
       "exact: 4311305 静岡県浜松市浜名区細江町気賀"},
      {"merged into a city with wards", "熊本県下益城郡城南町舞原1", "exact: 8614214 熊本県熊本市南区城南町舞原"},
      {"the table writes the prefecture in the former name", "栃木県下都賀郡岩舟町静1",
       "exact: 3294307 栃木県栃木市岩舟町静"},
      {"the municipality written twice", "吹田市吹田市藤が丘町1", "exact: 5640081 大阪府吹田市藤が丘町"},
      {"the prefecture written twice", "大阪府大阪府吹田市藤が丘町1", "exact: 5640081 大阪府吹田市藤が丘町"},
      {"the 郡 of a city's name is no county", "福岡市中洲1", "exact: 8100801 福岡県福岡市博多区中洲"},
      {"a lot letter of the イロハ order after a dash", "石川県珠洲市蛸島町ワ-69", "exact: 9271204 石川県珠洲市蛸島町"},
      {"a lot letter alone", "石川県七尾市本府中町ソ", "exact: 9260021 石川県七尾市本府中町"},
      {"an unlisted 小字 after the town", "京都府宇治市木幡大瀬戸", "exact: 6110002 京都府宇治市木幡"},
      {"small ッ where the data writes ツ", "福岡県柳川市七ッ家1", "exact: 8320087 福岡県柳川市七ツ家"},
      {"万 where the data writes 萬", "千葉県旭市万歳1", "exact: 2890505 千葉県旭市萬歳"},
      {"諫 where the data writes 諌", "大分県中津市三光諫山1", "exact: 8710104 大分県中津市三光諌山"},
      {"Kangxi radicals", "\u2F24阪府\u2F24阪市北区梅田3丁目1-1", "exact: 5300001 大阪府大阪市北区梅田"},
      {"Kyoto, the side of the street after the direction", "京都市中京区烏丸通二条下る西側秋野々町123",
       "exact: 6040847 京都府京都市中京区秋野々町"},
      {"(番地のみ): a lot number alone after the town", "山口県岩国市玖珂町1887番地",
       "exact: 7420344 山口県岩国市玖珂町(番地のみ)"},
      {"(大字、番地)", "大分県別府市大字鶴見347番地", "exact: 8740840 大分県別府市鶴見(大字，番地)"},
      {"a leading part that other towns share left out", "千代田区三崎町2-1", "exact: 1010061 東京都千代田区神田三崎町"},
      {"a leading part left out before a number", "札幌市東区8条東1丁目",
       "exact: 0600908 北海道札幌市東区北八条東(1～7丁目)"},
      {"a municipality and numbers, no town", "東京都千代田区1-1", "candidates: 1000000 東京都千代田区"},
      {"candidates: no 丁目 where the town is split", "新宿区西早稲田2丁目",
       "candidates: 1690051 東京都新宿区西早稲田(その他) | 1620051 東京都新宿区西早稲田(2丁目1番1～23号，2番)"},
      {"candidates: no block", "岩手県宮古市川井",
       "candidates: 0282302 岩手県宮古市川井(その他) | 0282402 岩手県宮古市川井(第9地割～第11地割)"},
      {"digital address", "A7E-2FK2", "digital"},
      {"digital address, no hyphen", "A7E2FK2", "digital"},
      {"a code alone", "100-0005", "none"},
      {"empty", "", "none"},
      {"only digits", "1234567890", "none"},
      {"not an address", "こんにちは", "none"},
      {"invalid UTF-8 (NUL bytes after conversion)", "\xff\xfe\xfd", "none"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": " + r.written);
    EXPECT_EQ(Answer(r.written), r.answer);
  }
}

// The import wrote the index of the whole country's towns, and the store
// read it: byte for byte the index that building it gives.
TEST_F(AddressReal, TheIndexFileIsTheIndexBuilt) {
  const std::string_view area = store_->AreaText().Text();
  const std::optional<address::TownIndex> read = address::ReadTownIndexFile(dir_->Path(kAreaTownsFileName), area,
                                                                                 FingerprintOf(area));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Bytes(), address::TownIndex(area).Bytes());
  EXPECT_EQ(store_->AddressReader().Index().Bytes(), read->Bytes());

  // A file is taken when its layout version matches: a change of what goes
  // into the index (the folding of names, the reading of notes) without a
  // new kTownIndexVersion would let an old file answer with the old rules.
  // The whole country's index, for this version and these archives:
  const struct {
    uint32_t version;
    DataFingerprint area, index;
  } known = {5, {4150984, 0x7aae6739}, {3423544, 0x9cb93876}};
  const DataFingerprint index = FingerprintOf(read->Bytes());
  ASSERT_EQ(address::kTownIndexVersion, known.version)
      << "a new layout version: put its figures here: " << FingerprintText(FingerprintOf(area)) << ", "
      << FingerprintText(index);
  ASSERT_EQ(FingerprintOf(area), known.area) << "other archives in data/postal: put their figures here: "
                                              << FingerprintText(FingerprintOf(area)) << ", "
                                              << FingerprintText(index);
  EXPECT_EQ(index, known.index) << "the index of the same data changed: raise kTownIndexVersion and put the figures "
                                   "here: "
                                << FingerprintText(index);

  // The import's own file with one bit changed in each of 101 towns' entries
  // (every structure check still passes): refused by its CRC, the index is
  // built, and every answer is the one the data gives.
  std::ifstream in(dir_->Path(kAreaTownsFileName), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  address::TownIndexLayout::Header header;
  std::memcpy(&header, bytes.data(), sizeof header);
  for (size_t t = 0; t < 101; ++t) bytes[header.towns.at + 16 * (t * 97 % header.towns.count)] ^= 0x01;
  TempDir damaged;
  std::ofstream(damaged.Path(kAreaFileName), std::ios::binary) << area;
  std::ofstream(damaged.Path(kAreaTownsFileName), std::ios::binary) << bytes;
  EXPECT_FALSE(address::ReadTownIndexFile(damaged.Path(kAreaTownsFileName), area, FingerprintOf(area)).has_value());
  const TqvKadrel fromDamaged(damaged.Path());
  EXPECT_FALSE(fromDamaged.ReadAddressIndex());
  for (const char* written : {"岐阜県各務原市鵜沼各務原町", "東京都千代田区丸の内1-9-1", "大阪府大阪市北区梅田"}) {
    SCOPED_TRACE(written);
    const AddressAnswer a = fromDamaged.ResolveAddress(Utf8ToCp932(written)), b = store_->ResolveAddress(Utf8ToCp932(written));
    EXPECT_EQ(a.records, b.records);
  }
}

TEST_F(AddressReal, JunkNeverCrashes) {
  std::string big;
  for (int i = 0; i < 1000; ++i) big += "東京都千代田区丸の内1-9-1";  // about 30 kB
  EXPECT_EQ(Answer(big).substr(0, 14), "exact: 1000005");
  std::string bytes;
  for (int i = 0; i < 10240; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  const AddressAnswer a = store_->ResolveAddress(bytes);  // raw bytes, any lead byte at the end
  EXPECT_NE(a.kind, AddressAnswer::Kind::Exact);
  EXPECT_EQ(store_->ResolveAddress(std::string(10240, '\x81')).kind, AddressAnswer::Kind::None);
  // Long runs of what the reader looks for: directions, kana, 町, blanks.
  auto repeated = [](const char* utf8, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += utf8;
    return s;
  };
  const AddressAnswer kana = store_->ResolveAddress(Utf8ToCp932("千代田区" + repeated("まる", 5000)));
  EXPECT_EQ(kana.kind, AddressAnswer::Kind::Candidates);
  EXPECT_LE(kana.leftOver.size(), 2u * 33);  // a note, not the whole line
  EXPECT_NE(store_->ResolveAddress(Utf8ToCp932("京都市下京区" + repeated("四条通烏丸東入", 1400))).kind,
            AddressAnswer::Kind::Exact);
  EXPECT_NE(store_->ResolveAddress(Utf8ToCp932("埼玉県北埼玉郡騎西町" + repeated("町", 8000))).kind,
            AddressAnswer::Kind::Exact);
  EXPECT_EQ(store_->ResolveAddress(Utf8ToCp932("東京都" + std::string(9000, ' ') + "千代田区丸の内1")).kind,
            AddressAnswer::Kind::Exact);
  EXPECT_EQ(store_->ResolveAddress(Utf8ToCp932(repeated("宮城", 5000))).kind, AddressAnswer::Kind::None);
}

using namespace expected_towns;


std::string KanjiNumber(long n) {
  if (n < 10) return Encode(std::u32string(1, kKanjiDigits[n]));
  if (n < 100) {
    std::u32string s;
    if (n / 10 > 1) s += kKanjiDigits[n / 10];
    s += U'十';
    if (n % 10) s += kKanjiDigits[n % 10];
    return Encode(s);
  }
  std::u32string s;
  for (char c : std::to_string(n)) s += kKanjiDigits[c - '0'];
  return Encode(s);
}

// The block rewritten "N-M-K": 丁目, 番(地)(の) and 号 between numbers
// become dashes, a last 号 goes.
std::string DashedNumbers(const std::string& halfWidthBlock) {
  static const std::regex three("([0-9]+)丁目([0-9]+)番地?の?([0-9]+)号?");
  static const std::regex two("([0-9]+)丁目([0-9]+)(番地?|号)?");
  static const std::regex lot("([0-9]+)番地?の?([0-9]+)号?");
  std::string s = std::regex_replace(halfWidthBlock, three, "$1-$2-$3");
  s = std::regex_replace(s, two, "$1-$2");
  return std::regex_replace(s, lot, "$1-$2");
}

std::string KanjiChome(const std::string& block) {
  const std::u32string u = Decode(block);
  std::u32string out;
  for (size_t i = 0; i < u.size();) {
    size_t j = i;
    long n = 0;
    auto digit = [&](char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); };
    while (j < u.size() && digit(u[j])) n = n * 10 + static_cast<long>(u[j] >= U'０' ? u[j] - U'０' : u[j] - U'0'), ++j;
    if (j > i && u.compare(j, 2, U"丁目") == 0) {
      out += Decode(KanjiNumber(n));
      i = j;
      continue;
    }
    if (j > i) {
      out += u.substr(i, j - i);
      i = j;
      continue;
    }
    out += u[i++];
  }
  return Encode(out);
}

// The municipality without its county: 石川郡石川町 as 石川町.
// A county holds towns and villages: the 郡 of 小郡市 or 郡山市 is none.
std::string WithoutCounty(const std::string& city) {
  const size_t gun = city.find("郡");
  const bool county = gun != std::string::npos && gun > 0 && city.compare(city.size() - 3, 3, "市") != 0;
  return county ? city.substr(gun + std::string("郡").size()) : city;
}

TEST_F(AddressReal, OrganisationAddressesFindTheirTown) {
  const std::vector<KenRecord> ken = ReadKenAll(OfficialCsv() + "/KEN_ALL.CSV");
  const ExpectedTowns expected(ken);
  struct Form {
    const char* name;
    size_t right = 0, nothing = 0, exact = 0, wrongExact = 0, total = 0;
    std::vector<std::string> misses;
  } forms[] = {{"as published", 0, 0, 0, 0, 0, {}},          {"half-width, N-M-K", 0, 0, 0, 0, 0, {}},
               {"without the prefecture", 0, 0, 0, 0, 0, {}},    {"kanji numerals for 丁目", 0, 0, 0, 0, 0, {}},
               {"without the county", 0, 0, 0, 0, 0, {}},        {"blanks between the parts", 0, 0, 0, 0, 0, {}}};
  constexpr size_t kForms = sizeof forms / sizeof forms[0];
  for (const auto& f : ReadCsv(OfficialCsv() + "/JIGYOSYO.CSV")) {
    if (f.size() < 11 || f[10] != "0") continue;  // kind 1: a post-office box
    const Expected e = expected.Of(f[3], f[4], f[5], f[6]);
    const std::string half = Encode(HalfWidth(Decode(f[3] + f[4] + f[5])));
    const std::string written[kForms] = {f[3] + f[4] + f[5] + f[6],
                                         half + DashedNumbers(Encode(HalfWidth(Decode(f[6])))),
                                         f[4] + f[5] + f[6],
                                         f[3] + f[4] + f[5] + KanjiChome(f[6]),
                                         f[3] + WithoutCounty(f[4]) + f[5] + f[6],
                                         f[3] + " " + f[4] + " " + f[5] + (f[5].empty() ? "" : " ") + f[6]};
    for (size_t k = 0; k < kForms; ++k) {
      Form& form = forms[k];
      ++form.total;
      const AddressAnswer a = store_->ResolveAddress(Utf8ToCp932(written[k]));
      if (a.records.empty()) {
        ++form.nothing;
        form.misses.push_back("nothing: " + written[k]);
        continue;
      }
      const std::string first = Cp932ToUtf8(store_->AreaResultLine(a.records[0]));
      bool right = false;
      for (const auto& l : e.lines) right = right || l == first;
      const bool exact = a.kind == AddressAnswer::Kind::Exact;
      form.exact += exact;
      if (right) ++form.right;
      else if (exact) ++form.wrongExact;
      if (!right && form.misses.size() < 400) form.misses.push_back((exact ? "EXACT " : "") + written[k] + " -> " + first);
    }
  }
  size_t total = 0, wrongExact = 0;
  for (const Form& form : forms) {
    const double percent = 100.0 * static_cast<double>(form.right) / static_cast<double>(form.total);
    std::cout << "[ measure  ] " << form.name << ": " << form.right << " of " << form.total << " (" << percent
              << "%) get their town's record first; " << form.exact << " exact, of them " << form.wrongExact
              << " wrong; " << form.nothing << " get nothing\n";
    EXPECT_GT(form.total, 20000u);
    EXPECT_GE(percent, 99.5) << form.name;
    EXPECT_EQ(form.nothing, 0u) << form.name << ": " << (form.misses.empty() ? "" : form.misses[0]);
    total += form.total;
    wrongExact += form.wrongExact;
  }
  // A wrong code marked exact is the worst answer: nobody is told to check it.
  const double wrongExactPercent = 100.0 * static_cast<double>(wrongExact) / static_cast<double>(total);
  std::cout << "[ measure  ] wrong and marked exact: " << wrongExact << " of " << total << " (" << wrongExactPercent
            << "%)\n";
  EXPECT_LE(wrongExactPercent, 0.1);
  if (const char* out = std::getenv("BREVANTO_ADDRESS_MISSES")) {
    std::ofstream misses(out);
    for (const Form& form : forms)
      for (const auto& m : form.misses) misses << form.name << "\t" << m << "\n";
  }
}

}  // namespace

namespace {

// ---- Every town of the country written as people shorten or spell it ----
//
// For each class, every town that can be written that way, with the block
// "1" after it. The answer counts as right when its first record is one of
// the town's own (any of them: "1" does not choose among a split town's
// records), and as wrong-but-exact when it is marked exact and is not.

struct WrittenTown {
  std::string written;             // UTF-8
  std::set<std::string> lines;     // the town's records as result lines
};

class TownsWritten : public AddressReal {
 protected:
  static void SetUpTestSuite() {
    AddressReal::SetUpTestSuite();
    if (!store_) return;
    ken_ = std::make_unique<std::vector<KenRecord>>(ReadKenAll(OfficialCsv() + "/KEN_ALL.CSV"));
    for (const KenRecord& r : *ken_) {
      const std::string base = BaseOf(r.town);
      if (r.building || base.empty() || r.town == "以下に掲載がない場合" || r.town.find("一円") != std::string::npos ||
          r.town.find("の次に番地がくる場合") != std::string::npos || base != r.town.substr(0, base.size()) ||
          (r.town.find("（") != std::string::npos && r.town.find("）") == std::string::npos))
        continue;
      auto& lines = towns_[{r.pref, r.city, base}];
      lines.insert(DataLine(r));
      kana_[{r.pref, r.city, base}] = r.kana.substr(0, r.kana.find('('));
    }
  }
  static void TearDownTestSuite() {
    ken_.reset();
    towns_.clear();
    AddressReal::TearDownTestSuite();
  }

  // Prints the shares; returns {right %, wrong-but-exact %}.
  // `byCode`: the first record counts as right when it has the code of one
  // of the lines (a record KEN_ALL.CSV cuts over many lines is several).
  static std::pair<double, double> Measure(const char* what, const std::vector<WrittenTown>& cases,
                                           bool byCode = false) {
    size_t right = 0, wrongExact = 0;
    std::vector<std::string> misses;
    for (const WrittenTown& c : cases) {
      const AddressAnswer a = store_->ResolveAddress(Utf8ToCp932(c.written));
      const std::string first = a.records.empty() ? "" : Cp932ToUtf8(store_->AreaResultLine(a.records[0]));
      const auto sameCode = [&](const std::string& line) { return line.compare(0, 7, first, 0, 7) == 0; };
      if (c.lines.count(first) || (byCode && !first.empty() && std::any_of(c.lines.begin(), c.lines.end(), sameCode))) {
        ++right;
        continue;
      }
      if (a.kind == AddressAnswer::Kind::Exact) ++wrongExact;
      if (misses.size() < 200 || a.kind == AddressAnswer::Kind::Exact)
        misses.push_back(std::string(a.kind == AddressAnswer::Kind::Exact ? "EXACT " : "") + c.written + " -> " + first);
    }
    const double n = static_cast<double>(cases.size());
    const double rightShare = 100.0 * static_cast<double>(right) / n;
    const double wrongShare = 100.0 * static_cast<double>(wrongExact) / n;
    std::cout << "[ measure  ] " << what << ": " << cases.size() << " towns, " << rightShare << "% right first, "
              << wrongShare << "% wrong and marked exact\n";
    if (const char* out = std::getenv("BREVANTO_ADDRESS_MISSES")) {
      std::ofstream file(std::string(out) + "." + what, std::ios::trunc);
      for (const auto& m : misses) file << m << "\n";
    }
    return {rightShare, wrongShare};
  }

  static std::unique_ptr<std::vector<KenRecord>> ken_;
  // (prefecture, municipality, town as written) -> its records' lines
  static std::map<std::tuple<std::string, std::string, std::string>, std::set<std::string>> towns_;
  static std::map<std::tuple<std::string, std::string, std::string>, std::string> kana_;  // the towns' readings
};

std::unique_ptr<std::vector<KenRecord>> TownsWritten::ken_;
std::map<std::tuple<std::string, std::string, std::string>, std::set<std::string>> TownsWritten::towns_;
std::map<std::tuple<std::string, std::string, std::string>, std::string> TownsWritten::kana_;

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST_F(TownsWritten, TownWithout町or村) {
  std::set<std::tuple<std::string, std::string, std::string>> folded;  // the towns, folded
  for (const auto& [key, lines] : towns_) folded.insert({std::get<0>(key), std::get<1>(key), TestFold(std::get<2>(key))});
  std::vector<WrittenTown> cases;
  for (const auto& [key, lines] : towns_) {
    const auto& [pref, city, town] = key;
    for (const char* end : {"町", "村"})
      if (EndsWith(town, end) && town.size() > 2 * std::string(end).size()) {
        const std::string stem = town.substr(0, town.size() - std::string(end).size());
        // 二俣 and 二俣町 both towns: 二俣 is the other one; 四方一番 of 四方一番町
        // reads as the block 1番 of 四方.
        const std::string foldedStem = TestFold(stem);
        if (!folded.count({pref, city, foldedStem}) && foldedStem.find_first_of("0123456789") == std::string::npos)
          cases.push_back({pref + city + stem + "1", lines});
      }
  }
  const auto [right, wrongExact] = Measure("town without 町 or 村", cases);
  EXPECT_GT(cases.size(), 10000u);
  EXPECT_GE(right, 99.5);
  EXPECT_LE(wrongExact, 0.1);
}

// Old and variant forms, compatibility ideographs and look-alike katakana,
// in every part of the address.
TEST_F(TownsWritten, OldAndVariantCharacters) {
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"桧", "檜"}, {"栄", "榮"}, {"蔵", "藏"}, {"滝", "瀧"}, {"条", "條"}, {"島", "嶋"}, {"崎", "﨑"}, {"沢", "澤"},
      {"浜", "濱"}, {"広", "廣"}, {"国", "國"}, {"桜", "櫻"}, {"塚", "\uFA10"}, {"真", "眞"}, {"恵", "惠"},
      {"峰", "峯"}, {"岳", "嶽"}, {"曽", "曾"}, {"富", "冨"}, {"高", "髙"}, {"辺", "邊"}, {"二", "ニ"}, {"八", "ハ"},
      {"船", "舟"}, {"ケ", "ヶ"}, {"之", "ノ"}, {"館", "舘"}, {"籠", "篭"}, {"祇", "祗"}, {"藪", "薮"}, {"函", "凾"},
      {"竈", "竃"}, {"鶯", "鴬"}, {"鯵", "鰺"}, {"麩", "麸"}, {"蠣", "蛎"}};
  auto rewrite = [&](std::string s, bool& changed) {
    for (const auto& [from, to] : forms)
      for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
        changed = true;
      }
    return s;
  };
  std::vector<WrittenTown> cases;
  for (const auto& [key, lines] : towns_) {
    const auto& [pref, city, town] = key;
    bool changed = false;
    const std::string written = rewrite(pref, changed) + rewrite(city, changed) + rewrite(town, changed) + "1";
    if (changed) cases.push_back({written, lines});
  }
  const auto [right, wrongExact] = Measure("variant characters", cases);
  EXPECT_GT(cases.size(), 5000u);
  EXPECT_GE(right, 99.5);
  EXPECT_LE(wrongExact, 0.1);
}

// Every town written in its reading, as the postal data gives it
// (half-width katakana). Towns read alike in one municipality are
// candidates at best: they count as right only when the first is theirs.
TEST_F(TownsWritten, TownInKana) {
  std::vector<WrittenTown> cases;
  for (const auto& [key, lines] : towns_) {
    const std::string& kana = kana_[key];
    if (kana.empty() || kana.find("ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ") != std::string::npos) continue;
    cases.push_back({std::get<0>(key) + std::get<1>(key) + kana + "1", lines});
  }
  const auto [right, wrongExact] = Measure("town in kana", cases);
  EXPECT_GT(cases.size(), 100000u);
  EXPECT_GE(right, 97.0);  // readings that hold digits (ｽｽﾞﾗﾝﾀﾞｲﾋｶﾞｼ1ﾊﾞﾝﾁｮｳ) end the kana early
  EXPECT_LE(wrongExact, 0.1);
}

TEST_F(TownsWritten, PrefectureWithout都府県) {
  std::vector<WrittenTown> cases;
  for (const auto& [key, lines] : towns_) {
    const auto& [pref, city, town] = key;
    if (pref == "北海道") continue;
    cases.push_back({pref.substr(0, pref.size() - std::string("県").size()) + city + town + "1", lines});
  }
  const auto [right, wrongExact] = Measure("prefecture without 都府県", cases);
  EXPECT_GT(cases.size(), 100000u);
  EXPECT_GE(right, 99.5);
  EXPECT_LE(wrongExact, 0.1);
}

// Every former municipality of the vendored table written with a town of
// today's municipality that carries its name (騎西町 + 騎西, 余呉町 + 中之郷
// of 余呉町中之郷).
TEST_F(TownsWritten, FormerMunicipalities) {
  const std::string table(address::MergedMunicipalities::BuiltInTable());
  std::vector<WrittenTown> cases;
  std::set<std::string> seen;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> f = CsvFields(line);
    if (f.size() < 4 || f[0] == "都道府県" || !seen.insert(f[0] + f[1]).second) continue;
    const std::string& pref = f[0];
    const std::string& former = f[1];
    const size_t gun = former.find("郡");
    const std::string bare = gun == std::string::npos ? former : former.substr(gun + std::string("郡").size());
    if (bare.size() < 9) continue;
    const std::string stem = bare.substr(0, bare.size() - 3);  // without 町, 村 or 市: two characters at least
    const auto first = towns_.lower_bound({pref, f[2], ""});
    for (auto it = first; it != towns_.end() && std::get<0>(it->first) == pref && std::get<1>(it->first) == f[2]; ++it) {
      const auto& [key, lines] = *it;
      const std::string& town = std::get<2>(key);
      if (town.compare(0, stem.size(), stem) != 0) continue;
      const std::string rest = town.compare(0, bare.size(), bare) == 0 ? town.substr(bare.size()) : town;
      if (rest.empty()) continue;
      cases.push_back({pref + former + rest + "1", lines});
    }
  }
  const auto [right, wrongExact] = Measure("former municipalities", cases);
  EXPECT_GT(cases.size(), 5000u);
  EXPECT_GE(right, 99.5);
  EXPECT_LE(wrongExact, 0.1);
}

}  // namespace

namespace {

// The places a note lists by name (干俣（吾妻鉱山、万座温泉）, 三里塚（御料牧場・
// 成田国際空港内）); none when the note holds numbers, a building's floor,
// (その他) and its like, or words this reader does not take apart. Kyoto's
// notes name streets, which its own test reads.
std::vector<std::string> NamedPlaces(const KenRecord& r) {
  std::vector<std::string> names;
  const size_t open = r.town.find("（");
  if (r.building || open == std::string::npos || r.city.compare(0, 9, "京都市") == 0) return names;
  std::string note = r.town.substr(open + std::string("（").size());
  note = note.substr(0, note.rfind("）"));
  for (const char* word : {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "〜", "～", "「", "その他", "丁目", "番地",
                           "除く", "以外", "以上", "以下", "場合", "地割", "全域", "一円"})
    if (note.find(word) != std::string::npos) return {};
  static const std::regex split("、|・");
  for (std::sregex_token_iterator it(note.begin(), note.end(), split, -1), end; it != end; ++it)
    if (!it->str().empty()) names.push_back(it->str());
  return names;
}

// Every place a note of KEN_ALL lists by name, named as people write it:
// before the lot as a 小字 is, after the block, and in brackets after it.
TEST_F(TownsWritten, BracketedPlacesChooseTheirRecord) {
  std::vector<WrittenTown> before, after, bracketed;
  for (const KenRecord& r : *ken_)
    for (const std::string& name : NamedPlaces(r)) {
      const std::string town = r.pref + r.city + BaseOf(r.town);
      const std::set<std::string> line{DataLine(r)};
      before.push_back({town + name + "1", line});
      after.push_back({town + "1-2 " + name, line});
      bracketed.push_back({town + "12（" + name + "）", line});
    }
  for (const auto& [what, cases] : {std::pair{"bracketed place before the lot", &before},
                                    std::pair{"bracketed place after the block", &after},
                                    std::pair{"bracketed place in brackets", &bracketed}}) {
    const auto [right, wrongExact] = Measure(what, *cases, true);
    EXPECT_GT(cases->size(), 1000u);
    EXPECT_GE(right, 99.0) << what;
    EXPECT_LE(wrongExact, 0.5) << what;
  }
}

// Every town whose records part 丁目 from lots ((丁目) beside (番地) or
// (その他)) with its numbers written without their words: never one of the
// records exact on a guess, and three numbers read as 丁目-番-号 first.
TEST_F(TownsWritten, ChomeAndLotWrittenWithDashes) {
  std::map<std::tuple<std::string, std::string, std::string>, std::map<std::string, std::string>> notes;
  for (const KenRecord& r : *ken_) {
    const std::string base = BaseOf(r.town);
    if (r.town.size() > base.size()) notes[{r.pref, r.city, base}][r.town.substr(base.size())] = DataLine(r);
  }
  std::vector<WrittenTown> dashed;
  size_t towns = 0, wrongExact = 0;
  for (const auto& [key, byNote] : notes) {
    const auto chome = byNote.find("（丁目）");
    const bool lot = byNote.count("（番地）") || byNote.count("（その他）");
    if (chome == byNote.end() || !lot) continue;
    ++towns;
    const std::string town = std::get<0>(key) + std::get<1>(key) + std::get<2>(key);
    dashed.push_back({town + "1-2-3", {chome->second}});
    for (const char* block : {"1-2-3", "1-2", "12"}) {
      const AddressAnswer a = store_->ResolveAddress(Utf8ToCp932(town + block));
      wrongExact += a.kind == AddressAnswer::Kind::Exact;
      EXPECT_NE(a.kind, AddressAnswer::Kind::Exact) << town + block;
    }
  }
  std::cout << "[ measure  ] towns of 丁目 and lots: " << towns << ", " << wrongExact << " exact on a guess\n";
  EXPECT_GT(towns, 30u);
  const auto [right, wrong] = Measure("丁目 and lots written N-N-N", dashed);
  EXPECT_EQ(right, 100.0);
}

// 二十四 as "24", 七 as "7".
std::string KanjiValue(const std::string& kanji) {
  long v = 0, current = -1;
  for (char32_t c : Decode(kanji)) {
    if (c == U'十' || c == U'百') {
      v += (current < 0 ? 1 : current) * (c == U'十' ? 10 : 100);
      current = -1;
    } else {
      current = (current < 0 ? 0 : current * 10) + static_cast<long>(kKanjiDigits.find(c));
    }
  }
  return std::to_string(v + (current < 0 ? 0 : current));
}

// Every town whose name counts with a kanji numeral (七番丁, 三条, 二十四軒,
// 八丁堀) written with Arabic numerals, in half and full width.
TEST_F(TownsWritten, NumeralsOfTheNameInDigits) {
  const std::u32string numerals = U"〇一二三四五六七八九十百", counters = U"番条丁線号軒区";
  std::vector<WrittenTown> cases;
  for (const auto& [key, lines] : towns_) {
    const auto& [pref, city, town] = key;
    const std::u32string name = Decode(town);
    std::string digits;
    bool counted = false;
    for (size_t i = 0; i < name.size();) {
      size_t j = i;
      while (j < name.size() && numerals.find(name[j]) != std::u32string::npos) ++j;
      if (j > i && j < name.size() && (counters.find(name[j]) != std::u32string::npos || name.compare(j, 2, U"地割") == 0)) {
        digits += KanjiValue(Encode(name.substr(i, j - i)));
        counted = true;
      } else {
        digits += Encode(name.substr(i, std::max(j, i + 1) - i));
      }
      i = std::max(j, i + 1);
    }
    if (counted) cases.push_back({pref + city + digits + " 1", lines});
  }
  const auto [right, wrongExact] = Measure("numerals of the name in digits", cases);
  EXPECT_GT(cases.size(), 1500u);
  EXPECT_GE(right, 99.5);
  EXPECT_LE(wrongExact, 0.1);
}

}  // namespace

namespace {

// ---- Cities written without their ward, old names, names written twice ----
//
// A case is right when the answer's first record is one of `lines`; a town
// of several places (`places` holds each place's lines) is right only as
// candidates that hold a record of every place, and never exact.

struct PlacedTown {
  std::string written;                        // UTF-8
  std::vector<std::set<std::string>> places;  // the town's records as result lines, by ward
};

struct Tally {
  size_t cases = 0, right = 0, exact = 0, candidates = 0, wrongExact = 0, nothing = 0;
};

class PlacesWritten : public TownsWritten {
 protected:
  // The city of a designated city's ward ("札幌市" of "札幌市中央区"), or "".
  static std::string CityOfWard(const std::string &city) {
    const size_t shi = city.rfind("市");
    if (shi == std::string::npos || shi == 0 || !EndsWith(city, "区") || city.find("郡") != std::string::npos ||
        city.size() - shi <= std::string("市区").size())
      return {};
    return city.substr(0, shi + std::string("市").size());
  }

  static Tally Count(const char *what, const std::vector<PlacedTown> &cases) {
    Tally t;
    std::vector<std::string> misses;
    for (const PlacedTown &c : cases) {
      ++t.cases;
      const AddressAnswer a = store_->ResolveAddress(Utf8ToCp932(c.written));
      std::vector<std::string> lines;
      for (uint32_t r : a.records) lines.push_back(Cp932ToUtf8(store_->AreaResultLine(r)));
      const bool exact = a.kind == AddressAnswer::Kind::Exact;
      t.exact += exact;
      t.candidates += a.kind == AddressAnswer::Kind::Candidates;
      t.nothing += lines.empty();
      bool right;
      if (c.places.size() == 1) {
        right = !lines.empty() && c.places[0].count(lines[0]);
      } else {
        right = !exact && std::all_of(c.places.begin(), c.places.end(), [&](const std::set<std::string> &place) {
          return std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return place.count(l) > 0; });
        });
      }
      t.right += right;
      if (exact && !right) ++t.wrongExact;
      if (!right && (misses.size() < 200 || exact))
        misses.push_back((exact ? "EXACT " : "") + c.written + " -> " + (lines.empty() ? "" : lines[0]));
    }
    std::cout << "[ measure  ] " << what << ": " << t.cases << " written, " << t.right << " right, " << t.exact
              << " exact, " << t.candidates << " candidates, " << t.wrongExact << " wrong and exact, " << t.nothing
              << " nothing\n";
    if (const char *out = std::getenv("BREVANTO_ADDRESS_MISSES")) {
      std::ofstream file(std::string(out) + "." + what, std::ios::trunc);
      for (const auto &m : misses) file << m << "\n";
    }
    return t;
  }

  static double Share(size_t part, size_t whole) {
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  }
};

// Every town of the designated cities written with the city and no ward,
// with the prefecture and without it: a town of one ward is that ward's,
// a town of several is candidates of each.
TEST_F(PlacesWritten, WardLeftOut) {
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::set<std::string>>> byCity;
  for (const auto &[key, lines] : towns_) {
    const auto &[pref, city, town] = key;
    const std::string c = CityOfWard(city);
    if (!c.empty() && pref != "東京都") byCity[{pref, c, town}].push_back(lines);
  }
  std::vector<PlacedTown> one, several;
  for (const auto &[key, places] : byCity) {
    const auto &[pref, city, town] = key;
    for (const std::string &written : {pref + city + town + "1", city + town + "1"})
      (places.size() == 1 ? one : several).push_back({written, places});
  }
  const Tally inOne = Count("ward left out, a town of one ward", one);
  const Tally inSeveral = Count("ward left out, a town of several wards", several);
  EXPECT_GT(inOne.cases, 5000u);
  EXPECT_GT(inSeveral.cases, 100u);
  EXPECT_GE(Share(inOne.right, inOne.cases), 99.0);
  EXPECT_GE(Share(inSeveral.right, inSeveral.cases), 95.0);
  EXPECT_EQ(inSeveral.exact, 0u);
  EXPECT_LE(Share(inOne.wrongExact + inSeveral.wrongExact, inOne.cases + inSeveral.cases), 0.05);
}

// 東京都 and a town: read where one special ward has the town and no other
// municipality of Tokyo does; otherwise never exact.
TEST_F(PlacesWritten, TokyoWardLeftOut) {
  std::map<std::string, std::map<std::string, std::set<std::string>>> byTown;  // town -> municipality -> lines
  for (const auto &[key, lines] : towns_) {
    const auto &[pref, city, town] = key;
    if (pref == "東京都") byTown[town][city] = lines;
  }
  std::vector<PlacedTown> one, several;
  for (const auto &[town, places] : byTown) {
    const bool ward = places.size() == 1 && EndsWith(places.begin()->first, "区");
    if (places.size() == 1 && !ward) continue;
    std::vector<std::set<std::string>> lines;
    for (const auto &[city, l] : places) lines.push_back(l);
    (ward ? one : several).push_back({"東京都" + town + "1", lines});
  }
  const Tally inOne = Count("東京都 and a town of one special ward", one);
  const Tally inSeveral = Count("東京都 and a town of several municipalities", several);
  EXPECT_GT(inOne.cases, 500u);
  EXPECT_GE(Share(inOne.right, inOne.cases), 99.0);
  EXPECT_EQ(inSeveral.exact, 0u);
  EXPECT_LE(Share(inOne.wrongExact, inOne.cases), 0.1);
}

// 浜松市's wards before 2024, each written with the towns it had: 中区,
// 東区, 西区 and 南区 with those of 中央区 but 三方原地区, 北区 with 三方原地区
// and 浜名区's towns outside the old 浜北市 (codes 434), 浜北区 with those.
TEST_F(PlacesWritten, HamamatsuWardsBefore2024) {
  const std::set<std::string> mikatahara{"初生町", "三方原町", "東三方町", "豊岡町", "三幸町", "大原町", "根洗町"};
  std::vector<PlacedTown> cases;
  for (const auto &[key, lines] : towns_) {
    const auto &[pref, city, town] = key;
    if (pref != "静岡県") continue;
    std::vector<std::string> oldWards;
    if (city == "浜松市中央区")
      oldWards = mikatahara.count(town) ? std::vector<std::string>{"北区"}
                                        : std::vector<std::string>{"中区", "東区", "西区", "南区"};
    else if (city == "浜松市浜名区") oldWards = {lines.begin()->compare(0, 3, "434") == 0 ? "浜北区" : "北区"};
    for (const std::string &old : oldWards) cases.push_back({"静岡県浜松市" + old + town + "1", {lines}});
  }
  const Tally t = Count("浜松市's wards before 2024", cases);
  EXPECT_GT(t.cases, 800u);
  EXPECT_GE(Share(t.right, t.cases), 99.0);
  EXPECT_EQ(t.wrongExact, 0u);
}

// A tenth of the country's towns with the municipality, the prefecture or
// the county written twice.
TEST_F(PlacesWritten, NamesWrittenTwice) {
  std::vector<PlacedTown> municipality, prefecture, county;
  size_t n = 0;
  for (const auto &[key, lines] : towns_) {
    if (n++ % 10 != 0) continue;
    const auto &[pref, city, town] = key;
    municipality.push_back({pref + city + city + town + "1", {lines}});
    prefecture.push_back({pref + pref + city + town + "1", {lines}});
    if (const size_t gun = city.find("郡"); gun != std::string::npos && gun > 0) {
      const std::string c = city.substr(0, gun + std::string("郡").size());
      county.push_back({pref + c + city + town + "1", {lines}});
    }
  }
  for (const auto &[what, cases] :
       {std::pair{"municipality written twice", &municipality}, std::pair{"prefecture written twice", &prefecture},
        std::pair{"county written twice", &county}}) {
    const Tally t = Count(what, *cases);
    EXPECT_GT(t.cases, 1000u);
    EXPECT_GE(Share(t.right, t.cases), 99.0) << what;
    EXPECT_LE(Share(t.wrongExact, t.cases), 0.05) << what;
  }
}

}  // namespace

namespace {

// Every town whose leading part (two characters or more) begins two other
// towns of its municipality too (神田 of 神田三崎町), written without it, where
// what is left is three characters or more and no town of its own.
TEST_F(PlacesWritten, LeadingPartLeftOut) {
  std::map<std::pair<std::string, std::string>, std::set<std::string>> byCity;
  for (const auto& [key, lines] : towns_) byCity[{std::get<0>(key), std::get<1>(key)}].insert(std::get<2>(key));
  std::vector<PlacedTown> cases;
  for (const auto& [key, lines] : towns_) {
    const auto& [pref, city, town] = key;
    const std::set<std::string>& names = byCity[{pref, city}];
    const std::u32string u = Decode(town);
    for (size_t i = 2; i + 3 <= u.size(); ++i) {
      const std::string lead = Encode(u.substr(0, i)), tail = Encode(u.substr(i));
      // Not inside a number (北二十一条西 is no 十一条西).
      if (names.count(tail) || std::u32string(U"一二三四五六七八九十").find(u[i]) != std::u32string::npos) continue;
      size_t others = 0;
      for (auto it = names.lower_bound(lead); it != names.end() && it->compare(0, lead.size(), lead) == 0; ++it)
        others += *it != town;
      if (others >= 2) cases.push_back({pref + city + tail + "1", {lines}});
      break;
    }
  }
  const Tally t = Count("leading part left out", cases);
  EXPECT_GT(t.cases, 1000u);
  EXPECT_GE(Share(t.right, t.cases), 90.0);
  EXPECT_LE(Share(t.wrongExact, t.cases), 0.1);
}

}  // namespace
