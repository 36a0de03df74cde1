// The postal service's full files imported from the window, as a person
// would: both files picked in the dialog; the window stays live while the
// import runs on its worker thread, and searches the new records at once.
#include <QCheckBox>
#include <cstdlib>
#include <iostream>

#include "files/FileReading.h"
#include "tests/ui/ImportTestSupport.h"
#include "tests/ui/LivenessProbe.h"

namespace {

class RealImport : public TImportFixture {};

TEST_F(RealImport, OfficialFilesFromTheWindowThenSearch) {
  const char* csvEnv = std::getenv("BREVANTO_OFFICIAL_CSV");
  const std::string csv = csvEnv ? csvEnv : "";
  if (csv.empty() || !brevanto::FileFound(csv + "/KEN_ALL.CSV") || !brevanto::FileFound(csv + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there: the repository keeps their archives "
              "in data/postal (or configure with -DBREVANTO_OFFICIAL_DATA=their folder)";

  // A little old data, so that the list has lines before the import.
  WriteArea({"1000002", "東京都千代田区皇居外苑"});
  Open();
  Search(QStringLiteral("皇居"));
  ASSERT_EQ(ListLines().size(), 1);

  platform.FileAnswers = {QString::fromStdString(csv + "/KEN_ALL.CSV"), QString::fromStdString(csv + "/JIGYOSYO.CSV")};
  QElapsedTimer clock;
  qint64 importMs = -1;
  platform.WhileMessageShown = [&](QWidget*, const QString&) {
    if (importMs < 0) importMs = clock.elapsed();
  };
  TLivenessProbe probe(*form, [this] { return c->ImportShown(); });
  WhenDialogShows([&](TFormImport& dialog) {
    Click(dialog.ButtonArea);
    Click(dialog.ButtonOrganization);
    clock.start();
    Click(dialog.ButtonOK);
  });
  c->MenuFImport->trigger();
  ASSERT_TRUE(c->ImportShown()) << "no import is running";
  // While it runs, a search answers from the records loaded before.
  Search(QStringLiteral("皇居"));
  EXPECT_EQ(ListLines(), QStringList{QStringLiteral("1000002 東京都千代田区皇居外苑")});
  WaitForImport();
  const qint64 totalMs = clock.elapsed();

  std::cout << "[ measured ] import of the official files from the window: " << importMs << " ms, with the reload "
            << totalMs << " ms; the event loop answered " << probe.Ticks << " times (latest " << probe.LongestDelayMs
            << " ms after it was due), " << probe.Paints << " paints\n";
  RecordProperty("import_ms", static_cast<int>(importMs));
  RecordProperty("longest_delay_ms", static_cast<int>(probe.LongestDelayMs));

  EXPECT_EQ(platform.Messages, QStringList{QStringLiteral("郵便番号ファイル KadrelA.txt と 事業所郵便番号ファイル "
                                                          "KadrelO.txt を更新しました。続いて再読み込みを実施します")});
  // The event loop kept answering, and the window painted: an import on the
  // window's own thread would hold it for the whole import (seconds). How
  // late the ticks come on a busy machine is the benchmark's figure.
  EXPECT_GT(probe.Ticks, 10) << "the import ended before the window could be watched";
  EXPECT_LT(probe.LongestDelayMs, 1000);
  EXPECT_GT(probe.Paints, 0) << "the window did not repaint during the import";
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_EQ(c->CheckArea->text(), QStringLiteral("地域郵便番号（計124825件）"));
  EXPECT_EQ(c->CheckOrganization->text(), QStringLiteral("事業所郵便番号（計22416件）"));

  // The new data answers at once.
  SetModeIndex(5);
  Search(QStringLiteral("1000005"));
  EXPECT_EQ(ListLines(), QStringList{QStringLiteral("1000005 東京都千代田区丸の内")});
  c->CheckOrganization->setChecked(true);
  SetModeIndex(2);
  Search(QStringLiteral("朝日生命保険"));
  const QStringList found = ListLines();
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("1008103 東京都千代田区大手町"));
  })) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
