// The window's search command on a query that matches every record (mode 0,
// one ASCII space, both sets), against the store's own Search of the same
// query: the command adds the history entry, fills the list and shows the
// count, and must not make the window freeze where the store does not.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/SilentDialogs.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "ui/ListBox.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

namespace {

std::string DataDirArgument(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--data") return argv[i + 1];
  const char* env = std::getenv("BREVANTO_DATA_DIR");
  return env ? env : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A folder of data files (--data DIR or BREVANTO_DATA_DIR), else the
  // official CSV files imported into a folder of this benchmark's own.
  std::string dataDir = DataDirArgument(argc, argv);
  if (dataDir.empty()) dataDir = bench::ImportedDataDir(bench::OfficialCsv(argc, argv));
  if (dataDir.back() != '/') dataDir += '/';
  if (!brevanto::FileFound(dataDir + brevanto::kAreaFileName) ||
      !brevanto::FileFound(dataDir + brevanto::kOrgFileName)) {
    std::printf("skipped: no KadrelA.txt and KadrelO.txt in %s\n", dataDir.c_str());
    return 0;
  }

  QApplication app(argc, argv);
  SilentDialogs platform;
  brevanto::ui::SetDialogs(&platform);
  // The window is never closed, so it writes no settings file. Its controls
  // are reached by name and driven as a person drives them.
  TFormMain form(dataDir, {});
  auto* search = form.findChild<QPushButton*>(QStringLiteral("ButtonSearch"));
  auto* list = form.findChild<brevanto::ui::TListBox*>(QStringLiteral("ListBoxMain"));
  auto* combo = form.findChild<QComboBox*>(QStringLiteral("ComboSearch"));
  auto* all = form.findChild<QRadioButton*>(QStringLiteral("RadioModeAll"));
  if (!search || !list || !combo || !all) std::abort();
  for (const char* name : {"CheckArea", "CheckOrganization"})
    if (auto* box = form.findChild<QCheckBox*>(QLatin1String(name))) box->setChecked(true);
  all->setChecked(true);
  combo->setEditText(QStringLiteral(" "));
  QCoreApplication::processEvents();

  // The same search on a store of the window's data, without the window.
  brevanto::TqvKadrel own(dataDir);
  auto store = [&] {
    if (own.Search(" ", brevanto::SearchMode::All, brevanto::SearchScope::Both) != brevanto::SearchResult::Ok)
      std::abort();
  };
  auto handler = [&] { search->click(); };
  // The handler, then everything the event loop does before the window
  // shows the new list: the list's layout and painting.
  auto shown = [&] {
    search->click();
    QCoreApplication::processEvents();
  };

  const bench::Paired alone = bench::Interleave(9, store, handler);
  const bench::Paired painted = bench::Interleave(9, store, shown);
  const size_t lines = list->Count();
  std::printf("window search, mode 0, query \" \", both sets: %zu lines, caption %s\n", lines,
              form.windowTitle().toUtf8().constData());
  std::printf("  store Search             %10s\n", bench::FormatSeconds(alone.baseline).c_str());
  std::printf("  the search button        %10s   %.2fx\n", bench::FormatSeconds(alone.subject).c_str(), alone.Ratio());
  std::printf("  ... and shown (events)   %10s   %.2fx (store %s in that run)\n",
              bench::FormatSeconds(painted.subject).c_str(), painted.Ratio(),
              bench::FormatSeconds(painted.baseline).c_str());
  std::printf("  goal: the search button at most 2x the store's Search: %s\n", alone.Ratio() <= 2 ? "met" : "NOT met");
  if (platform.messages != 0) std::printf("  (%d messages were shown)\n", platform.messages);
  brevanto::ui::SetDialogs(nullptr);
  return 0;
}
