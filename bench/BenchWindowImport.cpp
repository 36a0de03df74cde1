// The window's import command on the official files (dialog, import with
// the window kept live, result message, reload), against the store's own
// Import of the same files with nobody to keep live: what keeping the window
// live costs, and how long the window goes without a turn of its event loop.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/SilentDialogs.h"
#include "postal/Kadrel.h"
#include "tests/ui/LivenessProbe.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmImpt.h"
#include "ui/frmMain.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string windowDir = bench::WorkDir("window-import");
  const std::string storeDir = bench::WorkDir("store-import");

  QApplication app(argc, argv);
  SilentDialogs platform;
  brevanto::ui::SetDialogs(&platform);
  // The window is never closed, so it writes no settings file.
  TFormMain form(windowDir, {});
  form.FormImport = new TFormImport(&form);
  form.FormImport->EditArea->setText(QString::fromStdString(csv.area));
  form.FormImport->EditOrganization->setText(QString::fromStdString(csv.org));
  QCoreApplication::processEvents();
  TLivenessProbe probe(form);

  brevanto::TqvKadrel store(storeDir);
  auto storeImport = [&] {
    if (store.Import(csv.area, csv.org) != brevanto::LoadStatus::Both) std::abort();
  };
  // The whole command as a person runs it: the dialog opens with both paths
  // and OK is pressed at once.
  auto command = [&] {
    QTimer::singleShot(0, form.FormImport, [&] { form.FormImport->ButtonOK->click(); });
    form.MenuFImportClick();
  };

  const int messagesBefore = platform.messages;
  const bench::Paired paired = bench::Interleave(7, storeImport, command);
  const bool ok =
      platform.messages - messagesBefore == 8 && form.qvKadrel && form.qvKadrel->Status() == brevanto::LoadStatus::Both;
  std::printf("window import of %s and %s\n", csv.area.c_str(), csv.org.c_str());
  std::printf("  store Import             %10s\n", bench::FormatSeconds(paired.baseline).c_str());
  std::printf("  MenuFImportClick         %10s   %.2fx   (dialog, import, message, reload)\n",
              bench::FormatSeconds(paired.subject).c_str(), paired.Ratio());
  std::printf("  event loop during imports: %d turns for repaints asked every 25 ms, longest wait %lld ms\n",
              probe.Ticks, static_cast<long long>(probe.LongestGapMs));
  // A wait of 100 ms is about where a person starts to notice.
  std::printf("  goals: the command at most 1.5x the store's Import: %s; no wait of 100 ms or more: %s\n",
              paired.Ratio() <= 1.5 ? "met" : "NOT met", probe.LongestGapMs < 100 ? "met" : "NOT met");
  if (!ok) std::printf("  (the command did not end with both files imported and reloaded)\n");
  brevanto::ui::SetDialogs(nullptr);
  return ok ? 0 : 1;
}
