// The loaded data's date in the window: at the right end of the menu bar,
// marked when it may be out of date, named in the version box, and brought
// up to date by an import.
#include <utime.h>

#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <ctime>

#include "tests/ui/ImportTestSupport.h"
#include "ui/DataDateWords.h"

using brevanto::ui::DataDateShort;
using brevanto::ui::DataDateWords;
using brevanto::ui::MayBeOutOfDate;

namespace {

TEST(DataDateWording, OutOfDateAfterThreeMonths) {
  const QDate today(2026, 8, 22);
  struct Row {
    const char* name;
    const char* date;
    bool old;
  } rows[] = {
      {"this month", "2026-08-01", false},
      {"exactly three months", "2026-05-22", false},
      {"three months and a day", "2026-05-21", true},
      {"end of a longer month", "2026-05-31", false},
      {"years ago", "2019-12-31", true},
      {"unknown", "", false},
      {"not a date", "2026-5-1", false},
      {"in the future", "2027-01-01", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(MayBeOutOfDate(QString::fromLatin1(r.date), today), r.old);
  }
}

TEST(DataDateWording, OneDateOrBoth) {
  const QString may = QStringLiteral("2026-05-22"), later = QStringLiteral("2026-05-26");
  struct Row {
    const char* name;
    bool area;
    QString areaDate;
    bool org;
    QString orgDate;
    QString words;
    QString shortWords;
  } rows[] = {
      {"both the same", true, may, true, may, may, may},
      {"both, differing", true, later, true, may, QStringLiteral("地域 2026-05-26・事業所 2026-05-22"), may},
      {"area only", true, may, false, later, may, may},
      {"organizations only", false, may, true, later, later, later},
      {"one unknown", true, QString(), true, later, QStringLiteral("地域 日付不明・事業所 2026-05-26"),
       QStringLiteral("日付不明")},
      {"nothing loaded", false, may, false, later, QString(), QString()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DataDateWords(r.area, r.areaDate, r.org, r.orgDate), r.words);
    EXPECT_EQ(DataDateShort(r.area, r.areaDate, r.org, r.orgDate), r.shortWords);
  }
}

class DataDateWindow : public TImportFixture {
 protected:
  QString Shown() const { return c->LabelDataDate ? c->LabelDataDate->text() : QStringLiteral("(no label)"); }
};

// What a person sees at start, for data folders of every kind.
TEST_F(DataDateWindow, ShownAtStart) {
  const QString recent = QDate::currentDate().addDays(-10).toString(Qt::ISODate);
  const QString old = QDate::currentDate().addMonths(-4).toString(Qt::ISODate);
  struct Row {
    const char* name;
    QString dateFile;  // "-": none
    QString shown;
    QString inVersionBox;
  } rows[] = {
      {"recent data", "KadrelA.txt " + recent + "\r\nKadrelO.txt " + recent + "\r\n", "データ " + recent, recent},
      {"old area data", "KadrelA.txt " + old + "\r\nKadrelO.txt " + recent + "\r\n", "データ " + old + "（古い可能性）",
       "地域 " + old + "・事業所 " + recent},
      {"old organization data", "KadrelA.txt " + recent + "\r\nKadrelO.txt " + old + "\r\n",
       "データ " + old + "（古い可能性）", "地域 " + recent + "・事業所 " + old},
      {"no date file", QStringLiteral("-"), QStringLiteral("データ 日付不明"), QStringLiteral("日付不明")},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    WriteArea({"1000001", "東京都千代田区千代田"});
    WriteOrg({"1008799", "東京都千代田区丸の内", "(株)ABC"});
    ::unlink(dir.Path("KadrelD.txt").c_str());
    if (r.dateFile != QStringLiteral("-")) dir.Write("KadrelD.txt", r.dateFile.toStdString());
    Open();
    EXPECT_EQ(Shown(), r.shown);
    EXPECT_TRUE(c->LabelDataDate->isVisible());
    // The designed menus keep their room at the designed width: the last of
    // them ends before the date begins.
    const QRect help = form->menuBar()->actionGeometry(c->MenuHelp->menuAction());
    EXPECT_FALSE(help.isEmpty());
    EXPECT_LT(help.right(), c->LabelDataDate->geometry().left());
    c->MenuHelpVersion->trigger();
    ASSERT_FALSE(platform.Messages.isEmpty());
    EXPECT_TRUE(platform.Messages.last().endsWith(QStringLiteral("\r\n\r\n郵便番号データ：") + r.inVersionBox))
        << platform.Messages.last().toStdString();
    form.reset();
  }
}

// An import through the dialog records the new file's date, and the window
// shows it as soon as it has reloaded; the other set keeps its own date.
TEST_F(DataDateWindow, ImportShowsTheNewDate) {
  WriteOrg({"1008799", "東京都千代田区丸の内", "(株)ABC"});
  dir.Write("KadrelD.txt", "KadrelO.txt 2026-05-26\r\n");
  const std::string csv = dir.Path("utf_ken_all.csv");
  dir.Write(
      "utf_ken_all.csv",
      "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n");
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 22;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(::utime(csv.c_str(), &times), 0);

  Open();
  EXPECT_TRUE(Shown().startsWith(QStringLiteral("データ 2026-05-26"))) << Shown().toStdString();
  ImportFromMenu(QString::fromStdString(csv), QString());
  EXPECT_TRUE(Shown().startsWith(QStringLiteral("データ 2026-05-22"))) << Shown().toStdString();
  EXPECT_TRUE(c->LabelDataDate->toolTip().contains(QStringLiteral("地域 2026-05-22・事業所 2026-05-26")));
}

}  // namespace
