// The postal service's full files imported from the window, as a person
// would: both files picked in the dialog, then searched at once.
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
  OpenWithDialog();
  Search(QStringLiteral("皇居"));
  ASSERT_EQ(ListLines().size(), 1);

  platform.FileAnswers = {QString::fromStdString(csv + "/KEN_ALL.CSV"), QString::fromStdString(csv + "/JIGYOSYO.CSV")};
  QElapsedTimer clock;
  qint64 importMs = -1;
  platform.WhileMessageShown = [&](QWidget*, const QString&) {
    if (importMs < 0) importMs = clock.elapsed();
  };
  TLivenessProbe probe(*form);
  WhenDialogShows([&](TFormImport& dialog) {
    Click(dialog.ButtonArea);
    Click(dialog.ButtonOrganization);
    clock.start();
    Click(dialog.ButtonOK);
  });
  form->MenuFImport->trigger();
  const qint64 totalMs = clock.elapsed();

  std::cout << "[ measured ] import of the official files from the window: " << importMs << " ms, with the reload "
            << totalMs << " ms; the event loop turned " << probe.Ticks << " times (longest gap " << probe.LongestGapMs
            << " ms), " << probe.Paints << " paints\n";
  RecordProperty("import_ms", static_cast<int>(importMs));
  RecordProperty("longest_gap_ms", static_cast<int>(probe.LongestGapMs));

  EXPECT_EQ(platform.Messages, QStringList{QStringLiteral("郵便番号ファイル KadrelA.txt と 事業所郵便番号ファイル "
                                                          "KadrelO.txt を更新しました。続いて再読み込みを実施します")});
  EXPECT_GT(probe.Paints, 0) << "the window did not repaint during the import";
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_EQ(form->CheckArea->text(), QStringLiteral("地域郵便番号（計124825件）"));
  EXPECT_EQ(form->CheckOrganization->text(), QStringLiteral("事業所郵便番号（計22416件）"));

  // The new data answers at once.
  form->SetModeIndex(5);
  Search(QStringLiteral("1000005"));
  EXPECT_EQ(ListLines(), QStringList{QStringLiteral("1000005 東京都千代田区丸の内")});
  form->CheckOrganization->setChecked(true);
  form->SetModeIndex(2);
  Search(QStringLiteral("朝日生命保険"));
  const QStringList found = ListLines();
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("1008103 東京都千代田区大手町"));
  })) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
