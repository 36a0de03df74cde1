// A query that finds nothing as typed in the modes 全体 and 住所: a code
// written with its hyphen or 〒, or an address read for the records that
// hold it, before spelling variants are offered.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>

#include <algorithm>

#include "tests/ui/MainWindowFixture.h"

namespace {

const QString kMarunouchi = "1000005 東京都千代田区丸の内";
const QString kHonchoOther = "3800002 長野県長野市本町(その他)";
// The data written below spells this town with 〜, but the line expected here and on the clipboard
// has ～, so the shown text is not the stored text byte for byte.
const QString kHoncho1to3 = "3800001 長野県長野市本町(1～3丁目)";
const QString kChigasakiCity = "2530000 神奈川県茅ヶ崎市";
const QString kChigasaki = "2530041 神奈川県茅ヶ崎市茅ヶ崎";

class AddressReadingTest : public TMainWindowFixture {
 protected:
  // Writes area records as code and address pairs plus one organisation record, then opens the
  // window. Checking the organisation box afterwards lets the organisation mode take part in
  // searches.
  TFormMain& OpenData() {
    WriteArea({"1000000", "東京都千代田区", "1000005", "東京都千代田区丸の内", "3800000", "長野県長野市", "3800001",
               "長野県長野市本町(1〜3丁目)", "3800002", "長野県長野市本町(その他)", "2530000", "神奈川県茅ヶ崎市",
               "2530041", "神奈川県茅ヶ崎市茅ヶ崎", "3470000", "埼玉県加須市", "3470105", "埼玉県加須市騎西"});
    WriteOrg({"1008111", "東京都千代田区千代田1-1", "宮内庁"});
    TFormMain& w = Open();
    c->CheckOrganization->setChecked(true);
    return w;
  }
};

}  // namespace

TEST_F(AddressReadingTest, WhatTheWindowShows) {
  struct Row {
    const char* name;
    QString query;
    int mode;
    QStringList shown;
    QString caption;
    QStringList messages;
    QString question;  // empty: none asked
  } rows[] = {
      {"a whole address",
       "東京都千代田区丸の内１丁目９番１号 丸の内ビル 5F",
       0,
       {kMarunouchi},
       "Brevanto（住所として 1件）",
       {},
       ""},
      {"in the mode 住所", "千代田区丸の内1-9-1", 1, {kMarunouchi}, "Brevanto（住所として 1件）", {}, ""},
      {"candidates, the likeliest first",
       "長野市 本町",
       0,
       {kHonchoOther, kHoncho1to3},
       "Brevanto（候補 2件・番地・階で分かれる町域）",
       {},
       ""},
      {"an address from before a merger says what it is now",
       "埼玉県北埼玉郡騎西町騎西100",
       0,
       {"3470105 埼玉県加須市騎西"},
       "Brevanto（住所として 1件・旧住所: 埼玉県北埼玉郡騎西町 → 埼玉県加須市（2010-03-23））",
       {},
       ""},
      {"a town the data does not know: candidates, and why",
       "千代田区神田須田町1",
       0,
       {"1000000 東京都千代田区"},
       "Brevanto（候補 1件・町域にない地名「神田須田町」）",
       {},
       ""},
      {"found as typed: no reading", "丸の内", 0, {kMarunouchi}, "Brevanto（1件）", {}, ""},
      {"not in the organisation mode", "千代田区丸の内1-9-1", 2, {}, "Brevanto", {"見つかりませんでした"}, ""},
      {"a code with its hyphen", "100-0005", 0, {kMarunouchi}, "Brevanto（1件）", {}, ""},
      {"a code with 〒", "〒100-0005", 0, {kMarunouchi}, "Brevanto（1件）", {}, ""},
      {"a digital address", "A7E-2FK2", 0, {}, "Brevanto", {}, ""},
      {"variants offered after the reading found nothing",
       "茅ケ崎",
       0,
       {kChigasakiCity, kChigasaki},
       "Brevanto（2件）",
       {},
       "見つかりませんでした。表記ゆれを区別しないと 2 件見つかります。表示しますか？"},
      {"found by nothing", "大阪市北区梅田", 0, {}, "Brevanto", {"見つかりませんでした"}, ""},
  };
  TFormMain& w = OpenData();
  // All rows share one window. Messages and questions are cleared and ConfirmAnswer set before
  // each search, so a row sees only its own output and any variant question is answered yes; that
  // is why "茅ケ崎" ends with two lines shown.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetModeIndex(r.mode);
    platform.Messages.clear();
    platform.Questions.clear();
    platform.ConfirmAnswer = true;
    Search(r.query);
    EXPECT_EQ(ListLines(), r.shown);
    EXPECT_EQ(w.windowTitle(), r.caption);
    // Narrowing can be used exactly when the search left at least one line.
    EXPECT_EQ(c->ButtonNarrow->isEnabled(), !r.shown.isEmpty());
    if (QString(r.query) == "A7E-2FK2") {
      // Letters and digits are also a reading query: data without readings
      // may add the one-time note about them.
      ASSERT_GE(platform.Messages.size(), 1);
      EXPECT_EQ(std::count_if(platform.Messages.begin(), platform.Messages.end(),
                              [](const QString& m) { return m.contains("デジタルアドレス"); }),
                1)
          << platform.Messages.join("\n").toStdString();
    } else {
      EXPECT_EQ(platform.Messages, r.messages);
    }
    // A row expects either no question or exactly one, and compares its text only when one was
    // asked.
    EXPECT_EQ(platform.Questions.size(), r.question.isEmpty() ? 0 : 1);
    if (!r.question.isEmpty() && !platform.Questions.isEmpty()) {
      EXPECT_EQ(platform.Questions[0].text, r.question);
    }
    // No override cursor may be left after a search, whether it found lines, asked a question or
    // showed a message.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

// Typing 丁目 and pressing Narrow keeps only the listed line containing it, and the caption drops
// the reading note to a plain count. Ctrl+M copies the code with its hyphen and the address joined
// by CR LF, and Ctrl+N copies the same without the hyphen.
TEST_F(AddressReadingTest, NarrowingAndCopyingWorkOnTheLines) {
  TFormMain& w = OpenData();
  Search("長野市 本町");
  ASSERT_EQ(ListLines(), (QStringList{kHonchoOther, kHoncho1to3}));
  Type("丁目");
  Click(c->ButtonNarrow);
  EXPECT_EQ(ListLines(), QStringList{kHoncho1to3});
  EXPECT_EQ(w.windowTitle(), "Brevanto（1件）");
  SelectLine(0);
  QTest::keyClick(c->ListBoxMain, Qt::Key_M, Qt::ControlModifier);  // すべてコピー「-」付き
  EXPECT_EQ(platform.Clipboard, "380-0001\r\n長野県長野市本町(1～3丁目)");
  QTest::keyClick(c->ListBoxMain, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(platform.Clipboard, "3800001\r\n長野県長野市本町(1～3丁目)");
}
