// Where the running program is.
#include "files/ProgramPath.h"

#include <unistd.h>

namespace brevanto {

namespace {

// The program file's path through /proc/self/exe; empty when unknown.
std::string ProgramPath() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

}  // namespace

std::string ProgramDir() {
  const std::string path = ProgramPath();
  return path.empty() ? "./" : path.substr(0, path.rfind('/') + 1);
}

std::string ProgramFileName() {
  const std::string path = ProgramPath();
  return path.empty() ? path : path.substr(path.rfind('/') + 1);
}

}  // namespace brevanto
