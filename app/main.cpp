// The program: the main window, then the event loop until the main window
// closes; the import dialog is made the first time it is opened. "--help"
// and "--version" only print and end, before any window or settings file.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CloseOnSignal.h"
#include "files/FileLayout.h"
#include "files/ProgramPath.h"
#include "ui/FontSubstitutes.h"
#include "ui/Translations.h"
#include "ui/frmMain.h"

namespace {

// Prints `text` to standard output; false when it could not be written.
bool Print(const std::string& text) { return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0; }

std::string HelpText(const std::string& programName) {
  return "Usage: " + programName +
         " [SETTINGS-FILE]\n"
         "Looks up Japanese postal codes in a window.\n"
         "\n"
         "SETTINGS-FILE names the settings file: an absolute path is used as it is,\n"
         "any other name is taken from the settings folder. Without it the settings\n"
         "are kept in\n  " +
         brevanto::TFileLayout(brevanto::ProgramDir(), brevanto::TUserFolders::FromEnvironment())
             .SettingsPath(programName, "") +
         "\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The program file's own name, also when started through a link: it names
  // the settings file and titles the message boxes.
  std::string programName = brevanto::ProgramFileName();
  if (programName.empty()) programName = "brevanto";

  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return Print(HelpText(programName)) ? 0 : 2;
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return Print(programName + " " BREVANTO_VERSION "\n") ? 0 : 2;

  CatchEndSignals();
  QApplication app(argc, argv);
  // Ties the windows to the desktop entry, for its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.brevanto.Brevanto"));
  QApplication::setApplicationName(QString::fromLocal8Bit(programName.c_str()));
  brevanto::ui::LoadJapaneseTranslations(app);
  brevanto::ui::SubstituteJapaneseFonts();
  QStringList args = QApplication::arguments();
  args.removeFirst();  // the program itself

  TFormMain formMain(brevanto::ProgramDir(), args);
  CloseOnEndSignal(&formMain);
  return app.exec();
}
