// SIGTERM while the window imports the postal service's files: the program
// ends once the import has ended, as the close box would end it, with the
// settings written and the data files whole.
#include <QApplication>
#include <csignal>
#include <cstdlib>

#include "app/CloseOnSignal.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "tests/ui/ImportTestSupport.h"

namespace {

class EndSignal : public TImportFixture {};

TEST_F(EndSignal, DuringAnImportEndsTheProgramAfterIt) {
  const char* csvEnv = std::getenv("BREVANTO_OFFICIAL_CSV");
  const std::string csv = csvEnv ? csvEnv : "";
  if (csv.empty() || !brevanto::FileFound(csv + "/KEN_ALL.CSV") || !brevanto::FileFound(csv + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there: the repository keeps their archives "
              "in data/postal";

  WriteArea({"1000002", "東京都千代田区皇居外苑"});
  CatchEndSignals();
  Open();
  CloseOnEndSignal(form.get());

  WhenDialogShows([&](TFormImport& dialog) {
    Fill(dialog.EditArea, QString::fromStdString(csv + "/KEN_ALL.CSV"));
    Fill(dialog.EditOrganization, QString::fromStdString(csv + "/JIGYOSYO.CSV"));
    Click(dialog.ButtonOK);
  });
  c->MenuFImport->trigger();
  ASSERT_TRUE(c->ImportShown()) << "no import is running";
  ASSERT_EQ(SettingsBytes(), "(missing)");

  ASSERT_EQ(::raise(SIGTERM), 0);
  // The signal is taken in while the import runs; the window waits for it.
  QTest::qWait(50);
  EXPECT_TRUE(form->isVisible()) << "closed before the import ended";
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 120000)) << "the window did not close";

  // No window is left on the screen, so the program's event loop ends.
  for (const QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_NE(SettingsBytes().find("[Window]"), std::string::npos) << "the settings were not written";
  // Both data files whole: a fresh store loads every record.
  const brevanto::TqvKadrel written(dir.Path());
  EXPECT_EQ(written.Status(), brevanto::LoadStatus::Both);
  EXPECT_EQ(written.AreaCount(), 124825);
  EXPECT_EQ(written.OrgCount(), 22416);
  // Nothing left over beside them.
  for (const std::string& name : dir.Entries())
    EXPECT_TRUE(name == "KadrelA.txt" || name == "KadrelO.txt" || name == "KadrelD.txt" || name == "KadrelAR.txt" ||
                name == "KadrelOR.txt" || name == "KadrelAT.bin" || name == "brevanto.INI")
        << name;
}

}  // namespace
