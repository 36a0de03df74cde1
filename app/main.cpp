// The program: the main window, then the hidden import dialog, then the
// event loop until the main window closes.
#include <QApplication>

#include "CloseOnSignal.h"
#include "Text.h"
#include "frmImpt.h"
#include "frmMain.h"

int main(int argc, char** argv) {
  CatchEndSignals();
  QApplication app(argc, argv);
  // Ties the windows to the desktop entry, for its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.brevanto.Brevanto"));
  QStringList args = QApplication::arguments();
  args.removeFirst();  // the program itself

  TFormMain formMain(brevanto::ProgramDir(), args);
  // A child of the main window, so it lives as long as the window does.
  formMain.FormImport = new TFormImport(&formMain);
  formMain.FormImport->hide();
  CloseOnEndSignal(&formMain);
  return app.exec();
}
