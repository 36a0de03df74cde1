// The program: the main window, then the hidden import dialog, then the
// event loop until the main window closes.
#include <QApplication>

#include "Text.h"
#include "frmImpt.h"
#include "frmMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments();
  args.removeFirst();  // the program itself

  TFormMain formMain(brevanto::ProgramDir(), args);
  // A child of the main window, so it lives as long as the window does.
  formMain.FormImport = new TFormImport(&formMain);
  formMain.FormImport->hide();
  return app.exec();
}
