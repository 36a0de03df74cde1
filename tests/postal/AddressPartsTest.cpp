// The parts of the address reader on their own: the canonical form, block
// numbers and floors, the towns' notes, digital addresses, and the index
// of towns over a small area file.
#include <gtest/gtest.h>

#include <string>

#include "postal/Normalize.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/AddressText.h"
#include "postal/address/DigitalAddress.h"
#include "postal/address/MergedMunicipalities.h"
#include "postal/address/TownNote.h"
#include "postal/address/WrittenBlock.h"
#include "postal/reading/ReadingKeys.h"
#include "text/Cp932.h"

using namespace brevanto;
using namespace brevanto::address;

namespace {

std::string S(const char* utf8) { return Utf8ToCp932(utf8); }
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

}  // namespace

TEST(AddressText, FoldsWhatPeopleWriteAlike) {
  struct Row {
    const char* written;
    const char* folded;
  } rows[] = {
      {"北一条西", "北1条西"},
      {"北二十四条西", "北24条西"},
      {"第十一地割", "第11地割"},
      {"一番町", "1番町"},
      {"一円", "一円"},  // no counted word after it: a name
      {"大字浅川字背戸", "浅川背戸"},
      {"自由ヶ丘", "自由ヶ丘"},
      {"自由が丘", "自由ヶ丘"},
      {"丸の内 1ー9―1", "丸の内1-9-1"},
      {"センター1", "センター1"},  // a long-vowel mark after a letter stays
      {"6-10-1 38F", "6-10-1 38F"},
      {"ビル 38f", "ビル38F"},
      {"北一條西", "北1条西"},  // a variant before the numerals are read
      {"檜原", "桧原"},
      {"南大\uFA10", "南大塚"},  // a compatibility ideograph
      {"ニノ平", "二ノ平"},
      {"ハ幡", "八幡"},
      {"ウヱノ", "ウエノ"},
      {"舟橋", "船橋"},
      {"平和通り1丁目", "平和通1丁目"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.written);
    EXPECT_EQ(U(FoldAddress(S(r.written))), U(FoldAddress(S(r.folded))));
  }
  EXPECT_EQ(U(FoldAddress(S("北二十四条西"))), "北24条西");
}

// A blank or 字 starts a new part of the address: the reader takes what
// follows for a 小字 or a building rather than the rest of a town's name.
TEST(AddressText, MarksWherePartsStart) {
  struct Row {
    const char* written;
    const char* folded;
    std::vector<const char*> partsAfter;  // the folded text before each mark
  } rows[] = {
      {"羽根町字北乾地50", "羽根町北乾地50", {"羽根町"}},
      {"大字浅川字背戸谷地", "浅川背戸谷地", {"浅川"}},
      {"東京都 千代田区 丸の内 一丁目", "東京都千代田区丸の内1丁目", {"東京都", "東京都千代田区", "東京都千代田区丸の内"}},
      {"大通 二十丁目", "大通20丁目", {"大通"}},
      {"横根町惣作70", "横根町惣作70", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.written);
    FoldMarks marks;
    const std::string folded = FoldAddress(S(r.written), &marks);
    EXPECT_EQ(U(folded), r.folded);
    std::vector<size_t> want;
    for (const char* before : r.partsAfter) want.push_back(S(before).size());
    EXPECT_EQ(marks.partStarts, want);
  }
}

TEST(MergedMunicipalities, ReadsTheTableAndFollowsLaterChanges) {
  const char* records[][2] = {
      {"3470000", "埼玉県加須市"},   {"3470105", "埼玉県加須市騎西"},
      {"4700000", "愛知県豊田市"},   {"4411300", "愛知県豊田市稲武町"},
      {"3490200", "埼玉県白岡市"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + S(r[1]) + "\r\n";
  const TownIndex index(text);
  const std::string csv =
      "\"都道府県\",\"変更前\",\"変更後\",\"変更日\",\"典拠\"\n"
      "\"埼玉県\",\"北埼玉郡騎西町\",\"加須市\",\"平成22年3月23日\",\"https://example\"\n"
      "\"埼玉県\",\"北埼玉郡騎西町\",\"加須市\",\"平成22年3月23日\",\"https://example\"\n"  // repeated
      "愛知県,北設楽郡稲武町,東加茂郡稲武町,平成15年10月1,\"https://example\"\r\n"  // bare fields, no 日
      "愛知県,東加茂郡稲武町,豊田市,平成17年4月1日,\"https://example\"\r\n"
      "\"埼玉県\",\"南埼玉郡白岡町\",\"白岡市\",\"令和元年10月1日\",\"x\"\n"
      "\"埼玉県\",\"どこか町\",\"ない市\",\"平成1年1月1日\",\"x\"\n";  // today's name unknown: left out
  const MergedMunicipalities merged(index, csv);
  std::vector<std::string> got;
  for (const auto& m : merged.Entries())
    got.push_back(U(m.former) + " > " + U(TownIndex::Prefectures()[m.current->Prefecture()] + std::string(m.current->Name())) + " " +
                  m.date + " " + U(m.foldedWithoutGun));
  EXPECT_EQ(got, (std::vector<std::string>{"北埼玉郡騎西町 > 埼玉県加須市 2010-03-23 騎西町",
                                           "北設楽郡稲武町 > 愛知県豊田市 2003-10-01 稲武町",
                                           "東加茂郡稲武町 > 愛知県豊田市 2005-04-01 稲武町",
                                           "南埼玉郡白岡町 > 埼玉県白岡市 2019-10-01 白岡町"}));
  // The table built in holds every prefecture's file.
  const MergedMunicipalities builtIn(index);
  EXPECT_NE(MergedMunicipalities::BuiltInTable().find("北埼玉郡騎西町"), std::string_view::npos);
  EXPECT_NE(MergedMunicipalities::BuiltInTable().find("沖縄県"), std::string_view::npos);
  EXPECT_FALSE(builtIn.Entries().empty());
}

TEST(MergedMunicipalities, ReadsJapaneseDates) {
  EXPECT_EQ(IsoDate("平成22年3月23日"), "2010-03-23");
  EXPECT_EQ(IsoDate("令和元年5月1日"), "2019-05-01");
  EXPECT_EQ(IsoDate("2019年5月1日"), "2019-05-01");
  EXPECT_EQ(IsoDate("昭和30年1月1日"), "1955-01-01");
  EXPECT_EQ(IsoDate("平成15年10月1"), "2003-10-01");
  EXPECT_EQ(IsoDate("平成15年13月1日"), "");
  EXPECT_EQ(IsoDate("変更日"), "");
  EXPECT_EQ(IsoDate(""), "");
}

TEST(WrittenBlock, ReadsNumbersBuildingsAndFloors) {
  struct Row {
    const char* written;
    std::vector<long> numbers;
    const char* rest;
    bool hasFloor;
    bool basement;
    long floor;
  } rows[] = {
      {"3丁目1番1号", {3, 1, 1}, "", false, false, 0},
      {"3-1-1", {3, 1, 1}, "", false, false, 0},
      {"3丁目1-1", {3, 1, 1}, "", false, false, 0},
      {"12番地の3", {12, 3}, "", false, false, 0},
      {"12番地3", {12, 3}, "", false, false, 0},
      {"4028-ロ", {4028}, "", false, false, 0},
      {"第2地割5", {2, 5}, "", false, false, 0},
      {"6-10-1六本木ヒルズ森タワー38F", {6, 10, 1}, "六本木ヒルズ森タワー", true, false, 38},
      {"6-10-1 38F", {6, 10, 1}, " ", true, false, 38},
      {"1-1ビル23階2301号室", {1, 1}, "ビル", true, false, 23},
      {"1-1ビル地下1階", {1, 1}, "ビル", true, true, 1},
      {"1-1ビルB1F", {1, 1}, "ビル", true, true, 1},
      {"1-1ビル B1", {1, 1}, "ビル", true, true, 1},
      {"1-1B1ビル", {1, 1}, "B1ビル", false, false, 0},
      {"ビル", {}, "ビル", false, false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.written);
    const WrittenBlock b = ReadBlock(FoldAddress(S(r.written)));
    std::vector<long> numbers;
    for (const auto& n : b.numbers) numbers.push_back(n.value);
    EXPECT_EQ(numbers, r.numbers);
    EXPECT_EQ(U(b.rest), U(FoldAddress(S(r.rest))) + (std::string(r.rest) == " " ? " " : ""));
    EXPECT_EQ(b.hasFloor, r.hasFloor);
    EXPECT_EQ(b.basement, r.basement);
    EXPECT_EQ(b.floor, r.floor);
  }
}

TEST(TownNote, HoldsTheBlocksItLists) {
  // The notes as the data holds them (normalised: ASCII digits, "，").
  struct Row {
    const char* note;
    const char* block;
    PlaceMatch match;
  } rows[] = {
      {"1〜3丁目", "2丁目5-1", PlaceMatch::Full},
      {"1〜3丁目", "4丁目", PlaceMatch::None},
      {"1〜3丁目", "", PlaceMatch::Partial},
      {"5，6丁目", "5-1-1", PlaceMatch::Full},
      {"5，6丁目", "7-1-1", PlaceMatch::None},
      {"2丁目1番1〜23号，2番", "2丁目1番5号", PlaceMatch::Full},
      {"2丁目1番1〜23号，2番", "2-2-30", PlaceMatch::Full},
      {"2丁目1番1〜23号，2番", "2-3-1", PlaceMatch::None},
      {"2丁目1番1〜23号，2番", "2丁目", PlaceMatch::Partial},
      {"4丁目1〜2番・10〜27番，5丁目", "4-11-3", PlaceMatch::Full},
      {"4丁目1〜2番・10〜27番，5丁目", "4-5-3", PlaceMatch::None},
      {"4丁目1〜2番・10〜27番，5丁目", "5-40", PlaceMatch::Full},
      {"1〜3214番地", "3000", PlaceMatch::Full},
      {"1〜3214番地", "4000番地", PlaceMatch::None},
      {"第9地割〜第11地割", "第10地割5", PlaceMatch::Full},
      {"第9地割〜第11地割", "第十二地割5", PlaceMatch::None},
      {"上勇知，下勇知，夕来", "下勇知12", PlaceMatch::Full},
      {"上勇知，下勇知，夕来", "字夕来12", PlaceMatch::Full},
      {"上勇知，下勇知，夕来", "12", PlaceMatch::None},
      {"丁目", "3丁目", PlaceMatch::Full},
      {"丁目", "100", PlaceMatch::None},
      {"番地", "100", PlaceMatch::Full},
      {"番地", "3丁目", PlaceMatch::None},
      {"5番以上", "7", PlaceMatch::Full},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.note) + " / " + r.block);
    const TownNote note = ReadNote(S(r.note));
    const std::string after = FoldAddress(S(r.block));
    int depth = 0;
    EXPECT_EQ(MatchPlaces(note, ReadBlock(after), after, "", depth), r.match);
  }
  EXPECT_EQ(ReadNote(S("その他")).kind, NoteKind::Rest);
  EXPECT_EQ(ReadNote(S("38階")).kind, NoteKind::Floor);
  EXPECT_EQ(ReadNote(S("38階")).floor, 38);
  EXPECT_EQ(ReadNote(S("地階・階層不明")).kind, NoteKind::FloorUnknown);
  EXPECT_EQ(ReadNote(S("第2地割「70〜136」〜第4地割「3〜11」")).kind, NoteKind::Unread);
}

TEST(DigitalAddress, IsSevenLettersAndDigitsWithBoth) {
  for (const char* yes : {"A7E-2FK2", "A7E2FK2", "a7e2fk2", "Ａ７Ｅ－２ＦＫ２", " A7E2FK2 "}) {
    SCOPED_TRACE(yes);
    EXPECT_TRUE(IsDigitalAddress(Normalize(S(yes), NormalizeKind::Area)));
  }
  for (const char* no : {"1000005", "100-0005", "A7E2FK", "A7E2FK22", "A7-E2FK2", "A7E2FK2ビル", "", "shibuya", "SAPPORO"}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(IsDigitalAddress(Normalize(S(no), NormalizeKind::Area)));
  }
}

// A small area file shows how municipalities are found without their
// boundary being stored, and the order of the choices.
TEST(AddressResolver, FindsMunicipalitiesFromTheRecordsThemselves) {
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006801", "東京都千代田区丸の内JPタワー(1階)"},
      {"1010021", "東京都千代田区外神田"},
      {"1010022", "東京都千代田区神田練塀町"},
      {"1000301", "東京都利島村利島村一円"},
      {"3800000", "長野県長野市"},
      {"3800001", "長野県長野市本町(1〜3丁目)"},
      {"3800002", "長野県長野市本町(その他)"},
      {"3990000", "長野県上伊那郡宮田村宮田村一円"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + S(r[1]) + "\r\n";
  const AddressResolver resolver(text);
  ASSERT_EQ(resolver.Index().Municipalities().size(), 4u);
  struct Row {
    const char* written;
    AddressAnswer::Kind kind;
    std::vector<const char*> codes;
  } rows[] = {
      {"東京都千代田区丸の内1-9-1", AddressAnswer::Kind::Exact, {"1000005"}},
      {"千代田区丸の内1-9-1 JPタワー 1F", AddressAnswer::Kind::Exact, {"1006801"}},
      {"千代田区丸の内1-9-1 JPタワー 5F", AddressAnswer::Kind::Exact, {"1006890"}},
      {"千代田区丸の内1-9-1 JPタワー", AddressAnswer::Kind::Exact, {"1006890"}},
      {"千代田区丸の内1-9-1 1F", AddressAnswer::Kind::Exact, {"1000005"}},
      {"千代田区神田練塀町3", AddressAnswer::Kind::Exact, {"1010022"}},
      // A town the data does not know: the likeliest town, the municipality's own record last.
      {"千代田区神田須田町1", AddressAnswer::Kind::Candidates, {"1010022", "1000000"}},
      {"東京都利島村248", AddressAnswer::Kind::Exact, {"1000301"}},
      {"長野市本町2丁目", AddressAnswer::Kind::Exact, {"3800001"}},
      {"長野市本町5丁目", AddressAnswer::Kind::Exact, {"3800002"}},
      {"長野市本町", AddressAnswer::Kind::Candidates, {"3800002", "3800001"}},
      {"宮田村123", AddressAnswer::Kind::Exact, {"3990000"}},
      {"長野県宮田村123", AddressAnswer::Kind::Exact, {"3990000"}},
      {"大阪府大阪市北区梅田", AddressAnswer::Kind::None, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.written);
    const AddressAnswer a = resolver.Resolve(S(r.written));
    EXPECT_EQ(a.kind, r.kind);
    std::vector<std::string> codes, want;
    for (uint32_t k : a.records) codes.emplace_back(resolver.Index().Code(k));
    for (const char* c : r.codes) want.emplace_back(c);
    EXPECT_EQ(codes, want);
  }
}

// Exact only when every named part is accounted for; otherwise the
// candidates, the likeliest first, and why.
TEST(AddressResolver, ExactOnlyWhenEveryPartIsAccountedFor) {
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1010022", "東京都千代田区神田練塀町"},
      {"1010021", "東京都千代田区外神田"},
      {"4460000", "愛知県安城市"},
      {"4460001", "愛知県安城市横根町"},
      {"4460002", "愛知県安城市横根"},
      {"4460003", "愛知県安城市南山"},
      {"9700001", "福島県甲郡本町"},
      {"9700002", "福島県乙郡本町"},
      {"2600000", "千葉県千葉市中央区"},
      {"2600013", "千葉県千葉市中央区中央"},
      {"2720000", "千葉県市川市"},
      {"2720021", "千葉県市川市八幡"},
      {"3470000", "埼玉県加須市"},
      {"3470105", "埼玉県加須市騎西"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + S(r[1]) + "\r\n";
  const AddressResolver resolver(text);
  using Kind = AddressAnswer::Kind;
  using Reason = AddressAnswer::Reason;
  struct Row {
    const char* what;
    const char* written;
    Kind kind;
    std::vector<const char*> codes;
    Reason reason;
    const char* leftOver;
  } rows[] = {
      {"town and block", "千代田区外神田1-1", Kind::Exact, {"1010021"}, Reason::None, ""},
      {"a building after the block", "千代田区外神田1-1 外神田ビル3F", Kind::Exact, {"1010021"}, Reason::None, ""},
      {"a 小字 before the lot", "安城市横根町惣作70", Kind::Exact, {"4460001"}, Reason::None, ""},
      {"a 小字 marked by 字", "安城市横根町字北乾地50", Kind::Exact, {"4460001"}, Reason::None, ""},
      {"a 小字 set off by a blank", "安城市横根町 北乾地", Kind::Exact, {"4460001"}, Reason::None, ""},
      {"町 written where the data has none, and none where it has", "安城市横根町1", Kind::Exact, {"4460001"},
       Reason::None, ""},
      {"a name that ends as a town's is no 小字", "安城市横根町新田町5", Kind::Candidates, {"4460001", "4460000"},
       Reason::UnknownTown, "新田町"},
      {"a name that begins another town", "安城市横根町南山5", Kind::Candidates, {"4460001", "4460003", "4460000"},
       Reason::UnknownTown, "南山"},
      {"a town the data does not know", "千代田区神田須田町1", Kind::Candidates, {"1010022", "1000000"},
       Reason::UnknownTown, "神田須田町"},
      {"a 小字 or a facility the data does not list, no number after it", "千代田区外神田ビル", Kind::Exact,
       {"1010021"}, Reason::None, ""},
      {"no town where the municipality has towns", "千代田区1-1", Kind::Candidates, {"1000000"}, Reason::NoTown, ""},
      {"a county-less name of two counties", "福島県本町1", Kind::Candidates, {"9700002", "9700001"},
       Reason::SeveralPlaces, ""},
      {"one county written", "福島県甲郡本町1", Kind::Exact, {"9700001"}, Reason::None, ""},
      {"a prefecture without 県 that begins a city's name", "千葉市中央区中央1-1", Kind::Exact, {"2600013"},
       Reason::None, ""},
      {"千葉 without 県, then 市川市", "千葉市川市八幡1-1", Kind::Exact, {"2720021"}, Reason::None, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": " + r.written);
    const AddressAnswer a = resolver.Resolve(S(r.written));
    EXPECT_EQ(a.kind, r.kind);
    std::vector<std::string> codes, want;
    for (uint32_t k : a.records) codes.emplace_back(resolver.Index().Code(k));
    for (const char* c : r.codes) want.emplace_back(c);
    EXPECT_EQ(codes, want);
    EXPECT_EQ(a.reason, r.reason);
    EXPECT_EQ(U(a.leftOver), r.leftOver);
    EXPECT_EQ(a.formerMunicipality, "");
  }
  // An address from before a merger says what it is now.
  const AddressAnswer old = resolver.Resolve(S("埼玉県北埼玉郡騎西町騎西100"));
  EXPECT_EQ(old.kind, Kind::Exact);
  ASSERT_EQ(old.records.size(), 1u);
  EXPECT_EQ(resolver.Index().Code(old.records[0]), "3470105");
  EXPECT_EQ(U(old.formerMunicipality), "埼玉県北埼玉郡騎西町");
  EXPECT_EQ(U(old.currentMunicipality), "埼玉県加須市");
  EXPECT_EQ(old.mergedOn, "2010-03-23");
}

// The hard classes of address, each over a few records of its own.
TEST(AddressResolver, ReadsTheHardClasses) {
  const char* records[][2] = {
      {"3771600", "群馬県吾妻郡嬬恋村"},
      {"3771528", "群馬県吾妻郡嬬恋村干俣(吾妻鉱山、万座温泉)"},
      {"3771611", "群馬県吾妻郡嬬恋村干俣(その他)"},
      {"2860000", "千葉県成田市"},
      {"2820011", "千葉県成田市三里塚(御料牧場・成田国際空港内)"},
      {"2860111", "千葉県成田市三里塚(その他)"},
      {"2860116", "千葉県成田市三里塚御料"},
      {"2760000", "千葉県八千代市"},
      {"2760028", "千葉県八千代市村上(村上団地)"},
      {"2760029", "千葉県八千代市村上(その他)"},
      {"3430000", "埼玉県越谷市"},
      {"3430813", "埼玉県越谷市越ケ谷(丁目)"},
      {"3430024", "埼玉県越谷市越ケ谷(番地)"},
      {"1600000", "東京都新宿区"},
      {"1600004", "東京都新宿区四谷"},
      {"1600008", "東京都新宿区四谷三栄町"},
      {"6400000", "和歌山県和歌山市"},
      {"6408156", "和歌山県和歌山市七番丁"},
      {"6493500", "和歌山県東牟婁郡串本町"},
      {"6493511", "和歌山県東牟婁郡串本町鬮野川"},
      {"2720000", "千葉県市川市"},
      {"2720034", "千葉県市川市市川"},
      {"7030000", "岡山県岡山市中区"},
      {"7038248", "岡山県岡山市中区さい"},
      {"7038247", "岡山県岡山市中区さい東町"},
      {"6020000", "京都府京都市上京区"},
      {"6028067", "京都府京都市上京区主計町"},
      {"2610000", "千葉県千葉市美浜区"},
      {"2610023", "千葉県千葉市美浜区中瀬"},
      {"2617102", "千葉県千葉市美浜区中瀬ワールドビジネスガーデン(2階)"},
      {"2617190", "千葉県千葉市美浜区中瀬ワールドビジネスガーデン(地階・階層不明)"},
      {"9390200", "富山県射水市"},
      {"9390232", "富山県射水市大門"},
      {"5000000", "岐阜県岐阜市"},
      {"5008054", "岐阜県岐阜市大門町"},
      {"0600000", "北海道札幌市中央区"},
      {"0600001", "北海道札幌市中央区北一条西(1〜19丁目)"},
      {"0010000", "北海道札幌市北区"},
      {"4250000", "静岡県焼津市"},
      {"4250071", "静岡県焼津市三ケ名"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + Normalize(S(r[1]), NormalizeKind::Area) + "\r\n";
  AddressResolver resolver(text);
  // The one reading a row needs: 鬮野川 is くじのかわ.
  resolver.SetTownReadings([&records] {
    std::vector<std::string> keys;
    for (const auto& r : records) keys.push_back(std::string(r[0]) == "6493511" ? PackedKanaKey(S("ｸｼﾞﾉｶﾜ")) : "");
    return keys;
  });
  resolver.SetMunicipalityReadings([&records] {
    std::vector<std::string> keys;
    for (const auto& r : records)
      keys.push_back(std::string(r[0]).compare(0, 3, "060") == 0 ? PackedKanaKey(S("ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ"))
                     : std::string(r[0]) == "0010000"          ? PackedKanaKey(S("ｻｯﾎﾟﾛｼｷﾀｸ"))
                                                                : "");
    return keys;
  });
  using Kind = AddressAnswer::Kind;
  struct Row {
    const char* what;
    const char* written;
    Kind kind;
    std::vector<const char*> codes;
  } rows[] = {
      {"a bracketed place in brackets after the lot", "群馬県吾妻郡嬬恋村大字干俣2401（万座温泉）", Kind::Exact, {"3771528"}},
      {"a bracketed place after the lot", "嬬恋村干俣2401 万座温泉", Kind::Exact, {"3771528"}},
      {"a bracketed place before the lot", "嬬恋村干俣万座温泉2401", Kind::Exact, {"3771528"}},
      {"no place named", "嬬恋村干俣2401", Kind::Exact, {"3771611"}},
      {"a place after the block, with its own block", "八千代市村上1113-1 村上団地1-47", Kind::Exact, {"2760028"}},
      {"a line break before it", "八千代市村上1113-1\n村上団地1-47", Kind::Exact, {"2760028"}},
      {"a place whose 内 is left out", "成田市三里塚1-1 成田国際空港第2ターミナル", Kind::Exact, {"2820011"}},
      {"a place that begins a longer town", "成田市三里塚御料牧場1", Kind::Exact, {"2820011"}},
      {"the longer town itself", "成田市三里塚御料1", Kind::Exact, {"2860116"}},
      {"丁目 and lots, three numbers", "越谷市越ケ谷1-2-3", Kind::Candidates, {"3430813", "3430024"}},
      {"a joining kana typed half-width", "静岡県焼津市三ｹ名1461-1", Kind::Exact, {"4250071"}},
      {"丁目 and lots, one number", "越谷市越ケ谷12", Kind::Candidates, {"3430024", "3430813"}},
      {"丁目 and lots, past any 丁目", "越谷市越ケ谷123-4", Kind::Exact, {"3430024"}},
      {"丁目 and lots, 丁目 written", "越谷市越ケ谷1丁目2-3", Kind::Exact, {"3430813"}},
      {"丁目 and lots, 番地 written", "越谷市越ケ谷123番地", Kind::Exact, {"3430024"}},
      {"a leading place left out", "東京都新宿区三栄町17-16", Kind::Exact, {"1600008"}},
      {"Arabic numerals, 番町 for 番丁", "和歌山市7番町19", Kind::Exact, {"6408156"}},
      {"Arabic numerals in full width", "和歌山市７番丁１９", Kind::Exact, {"6408156"}},
      {"a lot in kanji numerals after a kana town", "和歌山県東牟婁郡串本町くじ野川一二三四", Kind::Exact, {"6493511"}},
      {"a street without a direction", "京都市上京区あああ通り主計町1番2-403号", Kind::Exact, {"6028067"}},
      {"a building in half-width katakana",
       "千葉市美浜区中瀬2-6-1ﾜｰﾙﾄﾞﾋﾞｼﾞﾈｽｶﾞｰﾃﾞﾝﾏﾘﾌﾞｳｪｽﾄ2F", Kind::Exact, {"2617102"}},
      {"巿 for 市", "千葉県巿川巿巿川1丁目", Kind::Exact, {"2720034"}},
      {"a kanji CP932 lacks, the data's hiragana", "岡山県岡山市中区穝33-2", Kind::Exact, {"7038248"}},
      {"the same before more of a name", "岡山市中区穝東町1", Kind::Exact, {"7038247"}},
      {"a town of today before a former municipality", "大門町75", Kind::Candidates, {"5008054", "9390232"}},
      {"the municipality named", "岐阜市大門町75", Kind::Exact, {"5008054"}},
      {"a municipality in kana, then the rest of its name", "さっぽろし中央区北1条西2", Kind::Exact, {"0600001"}},
      {"a municipality wholly in kana", "さっぽろしちゅうおうく北1条西2", Kind::Exact, {"0600001"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ": " + r.written);
    const AddressAnswer a = resolver.Resolve(Utf8ToCp932(r.written));
    EXPECT_EQ(a.kind, r.kind);
    std::vector<std::string> codes, want;
    for (uint32_t k : a.records) codes.emplace_back(resolver.Index().Code(k));
    for (const char* c : r.codes) want.emplace_back(c);
    EXPECT_EQ(codes, want);
  }
}
