// The window's first reading of an address: in a window just opened on the
// whole country, the search button on an address that no record holds as
// typed (the search finds nothing, and the address is read as `resolve`
// reads it) against the search button on a plain query in another window
// just opened. The window reads the index file when the box is first
// edited; that typing is timed too. Each round opens
// two fresh windows, so every figure is a first use; the two take turns and
// the figures are medians. The same again with the data folder's index file
// left out shows what building the index costs the person.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SilentDialogs.h"
#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A window on `dataDir` with `query` typed in mode 全体, both sets; the
// seconds from the search button's click until the event loop has shown
// the list, the caption then, and the seconds the typing took (where the
// window reads the index file).
double FirstSearch(const std::string& dataDir, const QString& query, QString* caption = nullptr,
                   double* typing = nullptr) {
  TFormMain form(dataDir, {});
  auto* search = form.findChild<QPushButton*>(QStringLiteral("ButtonSearch"));
  auto* combo = form.findChild<QComboBox*>(QStringLiteral("ComboSearch"));
  auto* all = form.findChild<QRadioButton*>(QStringLiteral("RadioModeAll"));
  if (!search || !combo || !all) std::abort();
  for (const char* name : {"CheckArea", "CheckOrganization"})
    if (auto* box = form.findChild<QCheckBox*>(QLatin1String(name))) box->setChecked(true);
  all->setChecked(true);
  const auto typed = std::chrono::steady_clock::now();
  combo->setEditText(query);
  QCoreApplication::processEvents();
  if (typing) *typing = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
  const auto start = std::chrono::steady_clock::now();
  search->click();
  QCoreApplication::processEvents();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (caption) *caption = form.windowTitle();
  return seconds;
}

void Compare(const std::string& dataDir, int rounds, const char* title) {
  // No record holds it as typed (an organisation's address would).
  const QString address = QStringLiteral("長野県長野市大字鶴賀緑町1613-5");
  const QString plain = QStringLiteral("丸の内");
  QString addressCaption, plainCaption;
  FirstSearch(dataDir, plain, &plainCaption);  // one of each untimed
  FirstSearch(dataDir, address, &addressCaption);
  std::vector<double> fallback, search, typing;
  for (int r = 0; r < rounds; ++r) {
    search.push_back(FirstSearch(dataDir, plain));
    typing.push_back(0);
    fallback.push_back(FirstSearch(dataDir, address, nullptr, &typing.back()));
  }
  const double f = Median(fallback), s = Median(search);
  std::printf("%s, %d rounds, medians\n", title, rounds);
  std::printf("  first search, plain query 丸の内      %10s  (%s)\n", bench::FormatSeconds(s).c_str(),
              plainCaption.toUtf8().constData());
  std::printf("  first search, an address read    %10s  (%s)\n", bench::FormatSeconds(f).c_str(),
              addressCaption.toUtf8().constData());
  std::printf("  ratio                            %9.2fx  (goal: at most 1.5x)\n", f / s);
  std::printf("  typing the address before it     %10s  (the first edit of the box reads the index file)\n",
              bench::FormatSeconds(Median(typing)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rounds = 11;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  const std::string dataDir = bench::ImportedDataDir(bench::OfficialCsv(argc, argv));
  if (!brevanto::FileFound(dataDir + brevanto::kAreaTownsFileName)) {
    std::printf("no %s in %s: the import did not write it\n", brevanto::kAreaTownsFileName, dataDir.c_str());
    return 1;
  }
  // The same data files without the index file.
  const std::string bare = bench::WorkDir("window-fallback-without-index");
  for (const char* name : {brevanto::kAreaFileName, brevanto::kOrgFileName, brevanto::kDateFileName,
                           brevanto::kAreaReadingsFileName, brevanto::kOrgReadingsFileName}) {
    ::unlink((bare + name).c_str());
    if (::symlink((dataDir + name).c_str(), (bare + name).c_str()) != 0) return 1;
  }

  QApplication app(argc, argv);
  SilentDialogs platform;
  brevanto::ui::SetDialogs(&platform);
  Compare(dataDir, rounds, "a window's first search");
  Compare(bare, std::min(rounds, 5), "the same without the index file (the index built)");
  if (platform.messages != 0) std::printf("  (%d messages were shown)\n", platform.messages);
  brevanto::ui::SetDialogs(nullptr);
  return 0;
}
