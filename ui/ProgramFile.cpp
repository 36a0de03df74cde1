// The program file's real name.
#include "ProgramFile.h"

#include <unistd.h>

#include <QFile>

namespace brevanto::ui {

std::string ProgramFileName() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return {};
  path.resize(static_cast<size_t>(n));
  return path.substr(path.rfind('/') + 1);
}

}  // namespace brevanto::ui
