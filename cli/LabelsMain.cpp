// brevanto-labels: the program that brevanto-cli labels runs (HelperProgram.cpp).
#include <QGuiApplication>
#include <exception>

#include "cli/Commands.h"
#include "cli/Output.h"

namespace {

// Qt's notes for developers stay out of the person's terminal; its
// warnings and errors are passed on, except the one about a runtime folder
// that a program writing one file has no use for.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith(QLatin1String("QStandardPaths:"))) return;
  brevanto::cli::PrintError("brevanto-cli: " + message.toStdString() + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brevanto::cli;
  // Nothing is shown: Qt draws the labels without a display, whether the
  // terminal has one or not.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtMessage);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  try {
    return FinishOutput(PrintLabels(Args(argv + 1, argv + argc)));
  } catch (const std::exception& e) {
    return FinishOutput(Fail(e.what()));
  }
}
