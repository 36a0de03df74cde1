// Matching by spelling variants from the window: the 機能 menu's item, and
// the offer after a search that finds nothing as typed.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>

#include "tests/ui/MainWindowFixture.h"

namespace {

const QString kChigasaki1 = "2530001 神奈川県茅ヶ崎市赤羽根";
const QString kChigasaki2 = "2530041 神奈川県茅ヶ崎市茅ヶ崎";
const QString kKasumigaseki = "1000013 東京都千代田区霞が関";
const QString kKomazawa = "1540011 東京都世田谷区上馬4丁目 駒澤大学";

class VariantsTest : public TMainWindowFixture {
 protected:
  TFormMain& OpenData() {
    WriteArea(
        {"2530001", "神奈川県茅ヶ崎市赤羽根", "2530041", "神奈川県茅ヶ崎市茅ヶ崎", "1000013", "東京都千代田区霞が関"});
    WriteOrg({"1540011", "東京都世田谷区上馬4丁目", "駒澤大学"});
    TFormMain& w = Open();
    c->CheckOrganization->setChecked(true);
    return w;
  }
};

}  // namespace

TEST_F(VariantsTest, TheMenuItemMakesSearchAndNarrowingMatchByVariants) {
  TFormMain& w = OpenData();
  EXPECT_TRUE(c->MenuFVariants->isCheckable());
  EXPECT_FALSE(c->MenuFVariants->isChecked());
  c->MenuFVariants->trigger();
  ASSERT_TRUE(c->MenuFVariants->isChecked());

  Search("茅ケ崎");
  EXPECT_EQ(ListLines(), (QStringList{kChigasaki1, kChigasaki2}));  // the data's own spelling
  EXPECT_EQ(w.windowTitle(), "Brevanto（2件）");
  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_TRUE(platform.Questions.isEmpty());

  Search("駒沢");
  EXPECT_EQ(ListLines(), QStringList{kKomazawa});

  Search("県");
  Type("ケ崎市茅ケ");
  Click(c->ButtonNarrow);
  EXPECT_EQ(ListLines(), QStringList{kChigasaki2});
  EXPECT_EQ(w.windowTitle(), "Brevanto（1件）");

  // Off again: narrowing is exact.
  c->MenuFVariants->trigger();
  Search("茅ヶ崎");
  Type("茅ケ崎");
  Click(c->ButtonNarrow);
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
  EXPECT_EQ(ListLines(), (QStringList{kChigasaki1, kChigasaki2}));
}

// With the item off, a search that finds nothing asks when variants would
// find lines; the answer decides what the list shows.
TEST_F(VariantsTest, TheOfferAfterASearchThatFindsNothing) {
  struct Row {
    const char* name;
    bool variantsOn;
    QString query;
    int mode;
    bool answer;
    QString question;  // empty: none asked
    QStringList shown;
    QStringList messages;
  } rows[] = {
      {"yes shows them",
       false,
       "茅ケ崎",
       0,
       true,
       "見つかりませんでした。表記ゆれを区別しないと 2 件見つかります。表示しますか？",
       {kChigasaki1, kChigasaki2},
       {}},
      {"no leaves the list empty",
       false,
       "霞ヶ関",
       1,
       false,
       "見つかりませんでした。表記ゆれを区別しないと 1 件見つかります。表示しますか？",
       {},
       {}},
      {"organization mode",
       false,
       "駒沢",
       2,
       true,
       "見つかりませんでした。表記ゆれを区別しないと 1 件見つかります。表示しますか？",
       {kKomazawa},
       {}},
      {"found as typed: no offer", false, "茅ヶ崎", 0, true, "", {kChigasaki1, kChigasaki2}, {}},
      {"found by neither", false, "横浜", 0, true, "", {}, {"見つかりませんでした"}},
      {"under the item nothing to offer", true, "横浜", 0, true, "", {}, {"見つかりませんでした"}},
      {"code mode", false, "〒999-9999", 5, true, "", {}, {"見つかりませんでした"}},
  };
  TFormMain& w = OpenData();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    c->MenuFVariants->setChecked(r.variantsOn);
    SetModeIndex(r.mode);
    platform.Messages.clear();
    platform.Questions.clear();
    platform.ConfirmAnswer = r.answer;
    Search(r.query);
    if (r.question.isEmpty()) {
      EXPECT_TRUE(platform.Questions.isEmpty());
    } else {
      ASSERT_EQ(platform.Questions.size(), 1);
      EXPECT_EQ(platform.Questions[0].title, "確認");
      EXPECT_EQ(platform.Questions[0].text, r.question);
    }
    EXPECT_EQ(platform.Messages, r.messages);
    EXPECT_EQ(ListLines(), r.shown);
    EXPECT_EQ(w.windowTitle(),
              r.shown.isEmpty() ? QString("Brevanto") : QString("Brevanto（%1件）").arg(r.shown.size()));
    EXPECT_EQ(c->ButtonNarrow->isEnabled(), !r.shown.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // The item's state is what the file keeps.
  c->MenuFVariants->setChecked(true);
  w.close();
  EXPECT_NE(SettingsBytes().find("Variants=1\r\n"), std::string::npos);
}
