// 機能 → 郵便番号データの更新 against the stand-in download server: the new
// month loaded, progress and 中止 in the status bar, a failure's sentence,
// the red date that offers the update and the check at start.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "tests/ui/MainWindowFixture.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/PostalUpdate.h"

namespace {

class UpdateMenu : public TMainWindowFixture {
 protected:
  // The program's folder holds May's data, fetched from the server, and the
  // settings name the server's addresses.
  void SetUp() override {
    PublishMonth(served, false);
    brevanto::TUpdateSource source;
    source.AreaUrl = server.Url("/files/utf_ken_all.zip");
    source.OrgUrl = server.Url("/files/jigyosyo.zip");
    brevanto::TFetchLimits limits = brevanto::DefaultFetchLimits();
    brevanto::UpdatePostalData(dir.Path(), source, limits);
    UseAreaUrl(source.AreaUrl);
  }
  void UseAreaUrl(const std::string& area, const std::string& more = "") const {
    WriteSettings("[Update]\r\nAreaUrl=" + area + "\r\nOrgUrl=" + server.Url("/files/jigyosyo.zip") + "\r\n" + more);
  }
  void WaitForUpdate() const {
    EXPECT_TRUE(QTest::qWaitFor([this] { return MenuFUpdate()->isEnabled(); }, 60000)) << "the update did not end";
  }
  QAction* MenuFUpdate() const { return c->Find<QAction>("MenuFUpdate"); }
  QPushButton* ButtonCancel() const { return form->findChild<QPushButton*>(QStringLiteral("ButtonUpdateCancel")); }
  QString Progress() const {
    const auto* label = form->findChild<QLabel*>(QStringLiteral("ImportProgress"));
    return label && label->isVisible() ? label->text() : QString();
  }
  bool Finds(const QString& code) {
    SetModeIndex(5);
    Search(code);
    return !ListLines().isEmpty();
  }

  TempDir served;
  TPostalServer server{served.Path()};
};

TEST_F(UpdateMenu, TakesTheNewMonthAndThenSaysTheDataIsCurrent) {
  Open();
  ASSERT_TRUE(Finds(QStringLiteral("1000002")));
  PublishMonth(served, true);
  MenuFUpdate()->trigger();
  EXPECT_FALSE(MenuFUpdate()->isEnabled());
  EXPECT_FALSE(c->MenuFImport->isEnabled());
  WaitForUpdate();
  ASSERT_EQ(platform.Messages.size(), 1);
  // The test server's address is http: said.
  EXPECT_EQ(platform.Messages.back(),
            QStringLiteral("郵便番号データを更新しました（データ 2026-06-26）。暗号化されない http "
                           "のアドレスから取得しました。続いて再読み込みを実施します"));
  EXPECT_TRUE(c->LabelDataDate->text().startsWith(QStringLiteral("データ 2026-06-26")));
  EXPECT_EQ(c->CheckOrganization->text(), QStringLiteral("事業所郵便番号（計%1件）").arg(3 + kFillerOrgs));
  EXPECT_FALSE(Finds(QStringLiteral("1000002")));
  EXPECT_TRUE(Finds(QStringLiteral("1000004")));
  EXPECT_FALSE(form->statusBar()->isVisible());

  MenuFUpdate()->trigger();
  WaitForUpdate();
  EXPECT_EQ(platform.Messages.back(), QStringLiteral("郵便番号データは最新です（データ 2026-06-26）。"));
}

TEST_F(UpdateMenu, ShowsItsProgressAndStopsOnCancel) {
  const std::string before = brevanto::ReadFileBytes(dir.Path("KadrelA.txt"));
  UseAreaUrl(server.Url("/hang"));
  Open();
  MenuFUpdate()->trigger();
  // The server never answers: the window stays live, says what it does and
  // offers 中止; searches go on over the loaded data.
  ASSERT_TRUE(QTest::qWaitFor([this] { return c->ImportShown(); }, 5000));
  EXPECT_TRUE(Progress().startsWith(QStringLiteral("郵便番号データをダウンロードしています…（地域 0.0 MB")))
      << Progress().toStdString();
  ASSERT_NE(ButtonCancel(), nullptr);
  EXPECT_TRUE(ButtonCancel()->isVisible());
  EXPECT_TRUE(Finds(QStringLiteral("1000002")));
  Click(ButtonCancel());
  WaitForUpdate();
  EXPECT_EQ(platform.Messages, QStringList{QStringLiteral("郵便番号データの更新を中止しました。")});
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("KadrelA.txt")), before);
  EXPECT_TRUE(Finds(QStringLiteral("1000002")));
  for (const auto& name : dir.Entries()) EXPECT_NE(name[0], '.') << name;

  // A failure is its one sentence.
  CloseWindow();
  UseAreaUrl(server.Url("/status/404"));
  platform.Messages.clear();
  Open();
  MenuFUpdate()->trigger();
  WaitForUpdate();
  EXPECT_EQ(platform.Messages, QStringList{QStringLiteral("サーバーがエラー 404 を返したため、「") +
                                           QString::fromStdString(server.Url("/status/404")) +
                                           QStringLiteral("」をダウンロードできませんでした。")});
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("KadrelA.txt")), before);
}

// The window holds a fetched set against its data as brevanto-cli does: ten
// rows are refused in one sentence and the data stays loaded.
TEST_F(UpdateMenu, RefusesASetThatWouldMakeTheDataWorse) {
  WriteZip(served.Path("ten.zip"), "utf_ken_all.csv", kJuneArea + FillerAreas(8), "2026-06-26");
  UseAreaUrl(server.Url("/files/ten.zip"));
  const std::string before = brevanto::ReadFileBytes(dir.Path("KadrelA.txt"));
  Open();
  MenuFUpdate()->trigger();
  WaitForUpdate();
  EXPECT_EQ(
      platform.Messages,
      QStringList{QStringLiteral("「") + QString::fromStdString(server.Url("/files/ten.zip")) +
                  QStringLiteral("」の CSV ファイルは 10 行で、地域の郵便番号（全国で約 12 万件）のデータとしては少なす"
                                 "ぎるため、取り込みませんでした。")});
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("KadrelA.txt")), before);
  EXPECT_TRUE(Finds(QStringLiteral("1000002")));
}

TEST_F(UpdateMenu, TheCheckAtStartSaysSoAndTheRedDateStartsTheUpdate) {
  PublishMonth(served, true);
  UseAreaUrl(server.Url("/files/utf_ken_all.zip"), "Check=1\r\n");
  Open();
  // May's data is older than three months: the date is red and says how.
  EXPECT_TRUE(c->LabelDataDate->toolTip().contains(QStringLiteral("ここをクリック")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Progress().startsWith(QStringLiteral("新しい郵便番号データ")); }, 10000));
  EXPECT_TRUE(platform.Messages.isEmpty());  // nothing downloaded, nothing asked
  EXPECT_TRUE(Finds(QStringLiteral("1000002")));

  QTest::mouseClick(c->LabelDataDate, Qt::LeftButton);
  WaitForUpdate();
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages.back().startsWith(QStringLiteral("郵便番号データを更新しました")));
  EXPECT_TRUE(Finds(QStringLiteral("1000004")));

  // Once a day: the day is kept, and the next start asks nothing.
  CloseWindow();
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  EXPECT_NE(SettingsBytes().find("LastCheck=" + today.toStdString()), std::string::npos) << SettingsBytes();
  EXPECT_NE(SettingsBytes().find("Check=1"), std::string::npos);
}

TEST_F(UpdateMenu, TheCheckIsOffByDefault) {
  PublishMonth(served, true);
  Open();
  EXPECT_FALSE(c->Find<QAction>("MenuFUpdateCheck")->isChecked());
  QTest::qWait(300);
  EXPECT_EQ(Progress(), QString());
  CloseWindow();
  EXPECT_EQ(SettingsBytes().find("Check="), std::string::npos) << SettingsBytes();
}

}  // namespace
