// Search by reading from the window: the 機能 menu's switch, narrowing and
// the Edit menu's reading, and the note for data imported without readings.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>

#include "postal/Kadrel.h"
#include "tests/TestText.h"
#include "tests/ui/MainWindowFixture.h"

namespace {

const QString kShibuya = "1500002 東京都渋谷区渋谷";
const QString kWard = "1500000 東京都渋谷区";
const QString kOdori = "0600042 北海道札幌市中央区大通西(1～19丁目)";

class ReadingsTest : public TMainWindowFixture {
 protected:
  // The program folder's data, imported with their readings.
  TFormMain& OpenImported() {
    const std::vector<std::string> area = {
        J("13113,\"150  \",\"1500002\",\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｼﾌﾞﾔ\",\"東京都\",\"渋谷区\",\"渋谷\",0,0,0,0,0,0"),
        J("13113,\"150  \",\"1500000\",\"ﾄｳｷｮｳﾄ\",\"ｼﾌﾞﾔｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"東京都\",\"渋谷区\","
          "\"以下に掲載がない場合\",0,0,0,0,0,0"),
        J("01101,\"060  \",\"0600042\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)\",\"北海道\",\"札幌市中央区\","
          "\"大通西（１～１９丁目）\",1,0,1,0,0,0"),
    };
    csv.Write("KEN_ALL.CSV", CrLf(area));
    EXPECT_EQ(brevanto::TqvKadrel::ImportInto(dir.Path(), csv.Path("KEN_ALL.CSV"), "", {}),
              brevanto::LoadStatus::AreaOnly);
    return Open();
  }
  void OpenAndCloseEditMenu() const {
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(c->MenuEdit->menuAction()).center());
    EXPECT_TRUE(c->MenuEdit->isVisible());
    c->MenuEdit->hide();
  }

  TempDir csv;
};

}  // namespace

TEST_F(ReadingsTest, TheSwitchSearchesByReading) {
  TFormMain& w = OpenImported();
  EXPECT_TRUE(c->MenuFReadings->isCheckable());
  EXPECT_TRUE(c->MenuFReadings->isChecked());
  const struct {
    const char* query;
    QStringList lines;
  } rows[] = {
      {"しぶや", {kWard, kShibuya}},  {"ｼﾌﾞﾔ", {kWard, kShibuya}},
      {"shibuya", {kWard, kShibuya}}, {"Ōdōri", {kOdori}},  // the macrons, which CP932 cannot hold, are dropped
      {"おおどおりにし", {kOdori}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.query);
    Search(QString::fromUtf8(r.query));
    EXPECT_EQ(ListLines(), r.lines);
  }
  EXPECT_TRUE(platform.Messages.isEmpty());

  c->MenuFReadings->trigger();
  Search("しぶや");
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
  w.close();
  EXPECT_NE(SettingsBytes().find("Readings=0\r\n"), std::string::npos);
}

TEST_F(ReadingsTest, NarrowingAndTheEditMenuUseTheReading) {
  TFormMain& w = OpenImported();
  Search("都");
  ASSERT_EQ(ListLines(), (QStringList{kWard, kShibuya}));
  Type("shibuya");
  Click(c->ButtonNarrow);
  EXPECT_EQ(ListLines(), (QStringList{kWard, kShibuya}));
  Type("しぶやくしぶや");  // the ward's reading and the town's, across the seam
  Click(c->ButtonNarrow);
  EXPECT_EQ(ListLines(), QStringList{kShibuya});
  EXPECT_EQ(w.windowTitle(), "Brevanto（1件）");

  SelectLine(0);
  QAction* copyReading = c->MenuEdit->findChild<QAction*>("MenuEditCopyReading");
  ASSERT_NE(copyReading, nullptr);
  OpenAndCloseEditMenu();
  ASSERT_TRUE(copyReading->isEnabled());
  copyReading->trigger();
  EXPECT_EQ(platform.Clipboard, "トウキョウト シブヤク シブヤ");
}

// Data imported before readings were kept: searched by text, and the first
// reading query says once, for good, what brings reading search.
TEST_F(ReadingsTest, DataWithoutReadingsSaysSoOnce) {
  WriteArea({"1500002", "東京都渋谷区渋谷"});
  TFormMain& w = Open();
  Search("渋谷");
  EXPECT_TRUE(platform.Messages.isEmpty());
  Search("しぶや");
  ASSERT_EQ(platform.Messages.size(), 2);
  EXPECT_TRUE(platform.Messages[0].contains("もう一度インポート")) << platform.Messages[0].toStdString();
  EXPECT_EQ(platform.Messages[1], "見つかりませんでした");
  platform.Messages.clear();
  Search("shibuya");
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
  SelectLine(0);
  w.close();

  platform.Messages.clear();
  Open();
  Search("shibuya");
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
}

// A window that outlives an import by another process answers from the
// records it loaded, by their readings too; a FIFO in place of the date
// file is never waited on, at the start or at the import.
TEST_F(ReadingsTest, AWindowKeptOpenAcrossAnotherImportAnswersFromItsRecords) {
  OpenImported();
  Search("しぶや");
  ASSERT_EQ(ListLines(), (QStringList{kWard, kShibuya}));
  // Another process imports another data set of as many records, its
  // readings all シンジユク.
  TempDir other;
  other.Write("KEN_ALL.CSV",
              CrLf({J("13104,\"160  \",\"1600001\",\"ﾄｳｷｮｳﾄ\",\"ｼﾝｼﾞﾕｸｸ\",\"ｼﾝｼﾞﾕｸ\",\"東京都\",\"新宿区\",\"新宿一\",0,0,0,0,0,0"),
                    J("13104,\"160  \",\"1600002\",\"ﾄｳｷｮｳﾄ\",\"ｼﾝｼﾞﾕｸｸ\",\"ｼﾝｼﾞﾕｸ\",\"東京都\",\"新宿区\",\"新宿二\",0,0,0,0,0,0"),
                    J("13104,\"160  \",\"1600003\",\"ﾄｳｷｮｳﾄ\",\"ｼﾝｼﾞﾕｸｸ\",\"ｼﾝｼﾞﾕｸ\",\"東京都\",\"新宿区\",\"新宿三\",0,0,0,0,0,0")}));
  ASSERT_EQ(brevanto::TqvKadrel::ImportInto(dir.Path(), other.Path("KEN_ALL.CSV"), "", {}),
            brevanto::LoadStatus::AreaOnly);
  for (const char* query : {"しぶや", "shibuya"}) {
    SCOPED_TRACE(query);
    Search(QString::fromUtf8(query));
    EXPECT_EQ(ListLines(), (QStringList{kWard, kShibuya}));
  }
  platform.Messages.clear();
  Search("しんじゅく");
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
}

TEST_F(ReadingsTest, AFifoInPlaceOfTheDateFileIsNeverWaitedOn) {
  OpenImported();
  form->close();
  ::unlink(dir.Path("KadrelD.txt").c_str());
  ASSERT_EQ(::mkfifo(dir.Path("KadrelD.txt").c_str(), 0644), 0);
  Open();
  Search("しぶや");
  EXPECT_EQ(ListLines(), (QStringList{kWard, kShibuya}));
  EXPECT_EQ(brevanto::TqvKadrel::ImportInto(dir.Path(), csv.Path("KEN_ALL.CSV"), "", {}),
            brevanto::LoadStatus::AreaOnly);
}
