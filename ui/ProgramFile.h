// The program file's real name and the settings file that goes with it.
#pragma once

#include <QStringList>
#include <string>

namespace brevanto::ui {

// The name of the program file itself (through /proc/self/exe), so that a
// symbolic link to the program, whatever it is called, keeps the program's
// name. Empty when the system cannot tell.
std::string ProgramFileName();

// Where the settings file is. Without an argument: the program's folder
// (`programDir`, ending with "/") and the program file's name followed by
// ".INI". With arguments, the first one names the file: an absolute path is
// used as it is, any other is taken from the program's folder, whatever the
// current folder is.
std::string SettingsFilePath(const std::string& programDir, const std::string& programName, const QStringList& args);

}  // namespace brevanto::ui
