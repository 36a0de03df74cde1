// brevanto-cli update runs the program brevanto-update in its place: the
// HTTP library and the TLS libraries it brings are loaded by that program
// alone, so that a search or a fill starts without them.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "files/ProgramPath.h"

namespace brevanto::cli {

namespace {

// Beside this program (a build or a portable folder), else where the
// installation keeps programs that only other programs run.
std::string UpdateProgram() {
  const std::string beside = ProgramDir() + "brevanto-update";
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return ProgramDir() + "../libexec/brevanto/brevanto-update";
}

}  // namespace

int RunUpdate(const Args& args) {
  Args forwarded = args;
  // The data folder is decided here, by where brevanto-cli is: the other
  // program's own place says nothing of the layout.
  if (std::find(args.begin(), args.end(), "--data") == args.end())
    forwarded.insert(forwarded.begin(), {"--data", ImportDirArgument("")});
  const std::string program = UpdateProgram();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : forwarded) argv.push_back(a.data());
  argv.push_back(nullptr);
  FlushOutput();  // nothing buffered is lost to the new program
  ::execv(program.c_str(), argv.data());
  return Fail("cannot run \"" + program + "\", which updates the data: " + std::strerror(errno));
}

}  // namespace brevanto::cli
