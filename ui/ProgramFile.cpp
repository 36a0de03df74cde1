// The program file's name and the settings file's path.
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

std::string SettingsFilePath(const std::string& programDir, const std::string& programName, const QStringList& args) {
  if (args.isEmpty()) return programDir + programName + ".INI";
  // Linux names files in bytes; the argument arrived decoded from them.
  const std::string name = QFile::encodeName(args.front()).toStdString();
  if (!name.empty() && name.front() == '/') return name;
  return programDir + name;
}

}  // namespace brevanto::ui
