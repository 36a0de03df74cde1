// The program file's real name, which names the settings file.
#pragma once

#include <string>

namespace brevanto::ui {

// The name of the program file itself (through /proc/self/exe), so that a
// symbolic link to the program, whatever it is called, keeps the program's
// name. Empty when the system cannot tell.
std::string ProgramFileName();

}  // namespace brevanto::ui
