// Where the running program is.
#pragma once

#include <string>

namespace brevanto {

// The folder of the running program, ending with "/".
std::string ProgramDir();
// The name of the program file itself, also when it was started through a
// symbolic link of another name; empty when the system cannot tell.
std::string ProgramFileName();

}  // namespace brevanto
