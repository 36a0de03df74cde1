// brevanto-labels: the program that brevanto-cli labels runs (HelperProgram.cpp).
#include <QGuiApplication>
#include <exception>

#include "cli/Commands.h"
#include "cli/Output.h"

int main(int argc, char** argv) {
  using namespace brevanto::cli;
  // Nothing is shown: Qt draws the labels without a display, whether the
  // terminal has one or not.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  try {
    return FinishOutput(PrintLabels(Args(argv + 1, argv + argc)));
  } catch (const std::exception& e) {
    return FinishOutput(Fail(e.what()));
  }
}
