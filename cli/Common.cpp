// Helpers shared by the subcommands.
#include <iostream>

#include "Commands.h"

namespace brevanto::cli {

std::string DataDirArgument(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

int Fail(const std::string& message) {
  std::cerr << "brevanto-cli: " << message << "\n";
  return kExitError;
}

}  // namespace brevanto::cli
