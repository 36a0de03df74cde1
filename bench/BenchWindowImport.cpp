// The window's import command on the official files (dialog, import on its
// worker thread, result message, reload), against the store's own Import of
// the same files on the calling thread: what the window adds, and how late
// its event loop answers while an import runs.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
  auto* importItem = form.findChild<QAction*>(QStringLiteral("MenuFImport"));
  auto* areaBox = form.findChild<QCheckBox*>(QStringLiteral("CheckArea"));
  if (!importItem || !areaBox) std::abort();
  QCoreApplication::processEvents();
  // The busy bar, made by the first import, is seen while one runs.
  TLivenessProbe probe(form, [&form] {
    const auto* busy = form.findChild<QWidget*>(QStringLiteral("ImportBusy"));
    return busy && busy->isVisible();
  });

  brevanto::TqvKadrel store(storeDir);
  auto storeImport = [&] {
    if (store.Import(csv.area, csv.org) != brevanto::LoadStatus::Both) std::abort();
  };
  // The whole command as a person runs it: the dialog opens, both paths are
  // typed and OK is pressed at once; then the window works on until it has
  // reported and reloaded.
  auto command = [&] {
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<TFormImport*>(QApplication::activeModalWidget());
      if (!dialog) std::abort();
      dialog->EditArea->setText(QString::fromStdString(csv.area));
      dialog->EditOrganization->setText(QString::fromStdString(csv.org));
      dialog->ButtonOK->click();
    });
    importItem->trigger();
    while (!importItem->isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };

  const int messagesBefore = platform.messages;
  const bench::Paired paired = bench::Interleave(7, storeImport, command);
  const bool ok = platform.messages - messagesBefore == 8 && areaBox->text().contains(QStringLiteral("124825"));
  std::printf("window import of %s and %s\n", csv.area.c_str(), csv.org.c_str());
  std::printf("  store Import             %10s\n", bench::FormatSeconds(paired.baseline).c_str());
  std::printf("  import command           %10s   %.2fx   (dialog, import, message, reload)\n",
              bench::FormatSeconds(paired.subject).c_str(), paired.Ratio());
  std::printf("  event loop during imports: %d answers to a repaint asked every %d ms, latest %lld ms after due\n",
              probe.Ticks, TLivenessProbe::kIntervalMs, static_cast<long long>(probe.LongestDelayMs));
  // A wait of 50 ms is well below where a person starts to notice.
  std::printf("  goals: the command at most 1.5x the store's Import: %s; no answer 50 ms late or more: %s\n",
              paired.Ratio() <= 1.5 ? "met" : "NOT met", probe.LongestDelayMs < 50 ? "met" : "NOT met");
  if (!ok) std::printf("  (the command did not end with both files imported and reloaded)\n");
  brevanto::ui::SetDialogs(nullptr);
  return ok ? 0 : 1;
}
