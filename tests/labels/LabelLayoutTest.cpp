// The label library's decisions that need no drawing: the sheets, the
// barcode's size for a label, where an address folds, which rows get a
// label and with what honorific, and the bars a label's code and address
// give against a small data folder.
#include <QString>
#include <cmath>
#include <stdexcept>

#include "labels/AddressFold.h"
#include "labels/BarcodeSize.h"
#include "labels/FilledList.h"
#include "labels/LabelBarcode.h"
#include "labels/LabelContent.h"
#include "labels/LabelSheet.h"
#include "postal/Kadrel.h"
#include "postal/barcode/CustomerBarcode.h"
#include "tests/labels/LabelData.h"

namespace {

using namespace brevanto::labels;

TEST(LabelSheet, StandardSheetsLieOnA4) {
  for (const char* name : {"12", "18", "21", "24"}) {
    SCOPED_TRACE(name);
    const TLabelSheet s = ParseSheet(name);
    EXPECT_EQ(std::to_string(s.PerSheet()), name);
    const double right = s.LabelX(s.PerSheet() - 1) + s.labelWidth, bottom = s.LabelY(s.PerSheet() - 1) + s.labelHeight;
    EXPECT_LE(right, kA4Width + 0.01);
    EXPECT_LE(bottom, kA4Height + 0.01);
    // Every standard label has room for the bars at 8 point or more.
    EXPECT_GE(BarPointFor(s.labelWidth), kBarMinPoint);
  }
}

TEST(LabelSheet, SheetsGivenByTheirNumbers) {
  const TLabelSheet s = ParseSheet("4x10, 48.5x25.4, 8, 21.5, 0, 0");
  EXPECT_EQ(s.columns, 4);
  EXPECT_EQ(s.rows, 10);
  EXPECT_DOUBLE_EQ(s.labelWidth, 48.5);
  EXPECT_DOUBLE_EQ(s.LabelX(5), 8 + 48.5);
  EXPECT_DOUBLE_EQ(s.LabelY(5), 21.5 + 25.4);
  const TLabelSheet gaps = ParseSheet("2x5,90x50,12,20,6,4");
  EXPECT_DOUBLE_EQ(gaps.LabelX(1), 12 + 90 + 6);
  EXPECT_DOUBLE_EQ(gaps.LabelY(2), 20 + 50 + 4);
  struct Bad {
    const char* text;
    const char* says;
  } bad[] = {
      {"25", "cannot read"},
      {"3x8", "cannot read"},
      {"3x8,70x33.9,0", "cannot read"},
      {"3x8,70x33.9,0,x", "cannot read"},
      {"0x8,70x33.9,0,0", "1 to 20 columns"},
      {"2.5x8,70x33.9,0,0", "1 to 20"},
      {"3x8,80x33.9,0,0", "does not fit on A4"},
      {"3x8,70x-3,0,0", "at least"},
      {"3x8,70x33.9,-1,0", "not negative"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    try {
      ParseSheet(b.text);
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

TEST(BarcodeSize, TheManualsSizes) {
  const TBarSize ten{10};
  EXPECT_DOUBLE_EQ(ten.Width(), 0.6);
  EXPECT_DOUBLE_EQ(ten.Pitch(), 1.2);
  EXPECT_DOUBLE_EQ(ten.Long(), 3.6);
  EXPECT_DOUBLE_EQ(ten.Timing(), 1.2);
  EXPECT_NEAR(ten.Length(), 79.8, 1e-9);
  // A label's width less the 2 mm clear zone each side.
  EXPECT_DOUBLE_EQ(BarPointFor(90), 10);            // room to spare: the preferred size
  EXPECT_NEAR(BarPointFor(70), 66 / 7.98, 1e-9);    // 8.27 point
  EXPECT_NEAR(BarPointFor(8 * 7.98 + 4), 8, 1e-9);  // just 8 point
  EXPECT_EQ(BarPointFor(8 * 7.98 + 3.9), 0);        // too narrow: none
  EXPECT_EQ(BarPointFor(63.5), 0);
}

// A face where every character is as wide as it is high.
double SquareWidth(const QString& s, double point) { return s.size() * point * 25.4 / 72; }

TEST(AddressFold, FoldsWhereAPersonWould) {
  struct Case {
    const char* name;
    const char* address;
    double width;  // mm
    const char* first;
    const char* second;
  } cases[] = {
      {"one line", "東京都千代田区霞が関1-3-2", 60, "東京都千代田区霞が関1-3-2", ""},
      {"before the building", "東京都千代田区霞が関1-3-2 郵便プラザ503室", 60, "東京都千代田区霞が関1-3-2",
       "郵便プラザ503室"},
      {"before the block numbers", "北海道札幌市中央区南四条西29-1524-23", 50, "北海道札幌市中央区南四条西",
       "29-1524-23"},
      {"after the municipality", "北海道札幌市中央区南四条西二十九丁目", 50, "北海道札幌市中央区",
       "南四条西二十九丁目"},
      {"after a county's town", "長野県北佐久郡軽井沢町大字軽井沢字旧軽井沢", 50, "長野県北佐久郡軽井沢町",
       "大字軽井沢字旧軽井沢"},
      {"a city named with 市", "三重県四日市市諏訪栄町大字四日市字西浦通", 50, "三重県四日市市",
       "諏訪栄町大字四日市字西浦通"},
      {"never inside a number or a katakana word",
       "東京都港区六本木6-10-1 ロッポンギヒルズモリタワーサンジュウハチカイ", 60, "東京都港区六本木6-10-1",
       "ロッポンギヒルズモリタワーサンジュウハチカイ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFoldedAddress f = FoldAddress(QString::fromUtf8(c.address), c.width, 10, 7, SquareWidth);
    EXPECT_EQ(f.first.toStdString(), c.first);
    EXPECT_EQ(f.second.toStdString(), c.second);
    EXPECT_LE(SquareWidth(f.first, f.point) * f.stretch, c.width + 1e-6);
    EXPECT_LE(SquareWidth(f.second, f.point) * f.stretch, c.width + 1e-6);
  }
}

TEST(AddressFold, ShrinksThenNarrowsButNeverCuts) {
  // 22 characters on a line of 20 at 10 point: 9 point holds the fold.
  const QString shrinks = QStringLiteral("東京都千代田区霞が関一丁目郵便局前通り北側東");
  TFoldedAddress f =
      FoldAddress(shrinks + QStringLiteral(" ") + shrinks.left(20), 20 * 10 * 25.4 / 72, 10, 7, SquareWidth);
  EXPECT_LT(f.point, 10);
  EXPECT_GE(f.point, 7);
  EXPECT_DOUBLE_EQ(f.stretch, 1);
  // Far too long for two lines even at 7 point: narrowed, every character kept.
  const QString longest = QString(60, QChar(u'東'));
  f = FoldAddress(longest, 50, 10, 7, SquareWidth);
  EXPECT_EQ(f.first + f.second, longest);
  EXPECT_LT(f.stretch, 1);
  EXPECT_LE(std::max(SquareWidth(f.first, 7), SquareWidth(f.second, 7)) * f.stretch, 50 + 1e-6);
}

TEST(LabelContent, WhichRowsGetLabelsAndTheirHonorifics) {
  const std::vector<TLabelRow> rows = {
      {"一致", "1000013", "東京都千代田区霞が関1-3-2", "山田 太郎", ""},
      {"確定", "100-0013", "東京都千代田区霞が関1-3-2", "株式会社架空商事", ""},
      {"確認済み", "1000013", "東京都千代田区霞が関1-3-2", "架空市役所 総務課", ""},
      {"住所を補完", "1000013", "東京都千代田区霞が関", "阿部 一郎", ""},
      {"確定", "1000013", "東京都千代田区霞が関1-3-2", "NHK札幌拠点放送局", ""},
      {"確定", "1000013", "東京都千代田区霞が関1-3-2", "北海道 石狩支庁", ""},
      {"候補", "1830000", "東京都府中市", "府中 次郎", ""},
      {"不一致", "1000005", "東京都千代田区丸の内1-1", "鈴木 様", ""},
      {"該当なし", "", "架空県架空市1-1", "架空 三郎", ""},
      {"", "", "", "空行", ""},
  };
  const auto none = [](size_t, const TLabelRow&) { return TBarcodeAnswer{}; };
  TLabelSet set = MakeLabels(rows, {}, none);
  ASSERT_EQ(set.labels.size(), 6u);
  EXPECT_EQ(set.leftOutUnchecked, 3u);
  EXPECT_EQ(set.leftOutBlank, 1u);
  EXPECT_EQ(set.labels[0].code, QStringLiteral("100-0013"));
  EXPECT_EQ(set.labels[0].name, QStringLiteral("山田 太郎 様"));
  EXPECT_EQ(set.labels[1].name, QStringLiteral("株式会社架空商事 御中"));
  EXPECT_EQ(set.labels[2].name, QStringLiteral("架空市役所 総務課 御中"));
  EXPECT_EQ(set.labels[3].name, QStringLiteral("阿部 一郎 様"));  // 部 alone names no body
  EXPECT_EQ(set.labels[4].name, QStringLiteral("NHK札幌拠点放送局 御中"));
  EXPECT_EQ(set.labels[5].name, QStringLiteral("北海道 石狩支庁 御中"));
  TLabelChoice all;
  all.includeUnchecked = true;
  all.honorific = THonorific::Sama;
  set = MakeLabels(rows, all, none);
  ASSERT_EQ(set.labels.size(), 9u);
  EXPECT_EQ(set.labels[1].name, QStringLiteral("株式会社架空商事 様"));
  EXPECT_EQ(set.labels[7].name, QStringLiteral("鈴木 様"));  // not 様 twice
  EXPECT_TRUE(set.labels[8].code.isEmpty());
  EXPECT_EQ(set.missing[static_cast<int>(TBarcodeMissing::NoCode)], 1u);
  all.bars = false;
  set = MakeLabels(rows, all, none);
  EXPECT_EQ(set.missing[static_cast<int>(TBarcodeMissing::LabelTooSmall)], 9u);
  for (const TLabel& l : set.labels) EXPECT_TRUE(l.bars.empty());
}

TEST(FilledList, TheNameColumnFoundOrNamed) {
  struct Case {
    std::vector<std::string> names;
    const char* asked;
    size_t first, second;
  } cases[] = {
      {{"No", "フリガナ", "氏名", "住所"}, "", 2, kNoNameColumn},
      {{"会社名", "ご担当者名", "住所"}, "", 0, kNoNameColumn},
      {{"姓", "名", "住所"}, "", 0, 1},
      {{"ＩＤ", "お客様氏名", "建物名", "住所"}, "", 1, kNoNameColumn},
      {{"ID", "建物名", "都道府県名", "住所"}, "", kNoNameColumn, kNoNameColumn},
      {{"氏名", "会社名", "住所"}, "会社名", 1, kNoNameColumn},
      {{"氏名", "会社名", "住所"}, "2", 1, kNoNameColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0] + "/" + c.asked);
    const TNameColumns found = FindNameColumns(c.names, c.asked);
    EXPECT_EQ(found.first, c.first);
    EXPECT_EQ(found.second, c.second);
  }
  EXPECT_THROW(FindNameColumns({"氏名", "住所"}, "宛名"), std::invalid_argument);
}

TEST(LabelBarcode, FromTheCodeAndTheAddressAfterItsTown) {
  TempDir data;
  WriteLabelData(data);
  brevanto::TqvKadrel store(data.Path());
  const TLabelBarcodes barcodes(store);
  auto bars = [](const char* code, const char* number) {
    return brevanto::barcode::EncodeCustomerBarcode(code, number).bars;
  };
  struct Case {
    const char* name;
    const char* code;
    const char* address;
    bool certain;
    std::string bars;
    TBarcodeMissing missing;
  } cases[] = {
      {"block and room", "100-0013", "東京都千代田区霞が関1-3-2 郵便プラザ503室", true, bars("1000013", "1-3-2-503"),
       TBarcodeMissing::None},
      {"letters", "2730102", "千葉県鎌ケ谷市右京塚東3丁目-20-5 郵便・A&bコーポB604号", true,
       bars("2730102", "3-20-5B604"), TBarcodeMissing::None},
      {"a town split by 丁目", "064-0804", "北海道札幌市中央区南四条西29-1524-23 第2郵便ハウス501", true,
       bars("0640804", "29-1524-23-2-501"), TBarcodeMissing::None},
      {"a village's one code", "100-0301", "東京都利島村248", true, bars("1000301", "248"), TBarcodeMissing::None},
      {"an organisation's own code", "100-8307", "東京都千代田区丸の内2-2-1", true, bars("1008307", ""),
       TBarcodeMissing::None},
      {"a post-office box", "100-8691", "東京都千代田区 千代田郵便局私書箱第215号", true, bars("1008691", "215"),
       TBarcodeMissing::None},
      {"a row that needs a person", "100-0013", "東京都千代田区霞が関1-3-2", false, "", TBarcodeMissing::NotCertain},
      {"the municipality's representative code", "100-0000", "東京都千代田区", true, "",
       TBarcodeMissing::Representative},
      {"an address of another town", "100-0013", "東京都千代田区丸の内1-1", true, "",
       TBarcodeMissing::TownNotInAddress},
      {"a code not in the data", "999-9999", "架空県架空市1-1", true, "", TBarcodeMissing::NotCertain},
      {"no code", "", "東京都千代田区霞が関1-3-2", true, "", TBarcodeMissing::NoCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBarcodeAnswer a = barcodes.Of(c.code, c.address, c.certain);
    EXPECT_EQ(a.bars, c.bars);
    EXPECT_EQ(a.missing, c.missing);
  }
}

TEST(LabelBarcode, FromTheListsOwnColumn) {
  const std::string expected = brevanto::barcode::EncodeCustomerBarcode("1000013", "1-3-2-503").bars;
  for (const char* info : {"10000131-3-2-503", "100-0013 1-3-2-503", "〒1000013 1-3-2-503"}) {
    SCOPED_TRACE(info);
    EXPECT_EQ(BarcodeOfInfo(info).bars, expected);
  }
  EXPECT_EQ(BarcodeOfInfo("1008307").bars, brevanto::barcode::EncodeCustomerBarcode("1008307", "").bars);
  EXPECT_EQ(BarcodeOfInfo("").missing, TBarcodeMissing::ListGivesNone);
  EXPECT_EQ(BarcodeOfInfo("100001 1-2").missing, TBarcodeMissing::Unreadable);
  EXPECT_EQ(BarcodeOfInfo("1000013 1-2 ビル").missing, TBarcodeMissing::Unreadable);
}

}  // namespace
