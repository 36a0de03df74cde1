// brevanto-update: the program that brevanto-cli update runs (UpdateLauncher.cpp).
#include <exception>

#include "cli/Commands.h"
#include "cli/Output.h"

int main(int argc, char** argv) {
  using namespace brevanto::cli;
  try {
    return FinishOutput(UpdatePostalFiles(Args(argv + 1, argv + argc)));
  } catch (const std::exception& e) {
    return FinishOutput(Fail(e.what()));
  }
}
