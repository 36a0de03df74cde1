// brevanto-cli update and labels run programs of their own in its place:
// the libraries those bring (libcurl and its TLS; Qt) are loaded by them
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
std::string HelperPath(const std::string& name) {
  const std::string beside = ProgramDir() + name;
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return ProgramDir() + "../libexec/brevanto/" + name;
}

}  // namespace

int RunHelperProgram(const std::string& name, const std::string& what, const Args& args, const std::string& dataDir) {
  Args forwarded = args;
  // The data folder is decided here, by where brevanto-cli is: the other
  // program's own place says nothing of the layout.
  if (std::find(args.begin(), args.end(), "--data") == args.end())
    forwarded.insert(forwarded.begin(), {"--data", dataDir});
  const std::string program = HelperPath(name);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& a : forwarded) argv.push_back(a.data());
  argv.push_back(nullptr);
  FlushOutput();  // nothing buffered is lost to the new program
  ::execv(program.c_str(), argv.data());
  return Fail("cannot run \"" + program + "\", which " + what + ": " + std::strerror(errno));
}

int RunUpdate(const Args& args) {
  const bool dataGiven = std::find(args.begin(), args.end(), "--data") != args.end();
  return RunHelperProgram("brevanto-update", "updates the data", args, dataGiven ? "" : ImportDirArgument(""));
}

int RunLabels(const Args& args) {
  const bool dataGiven = std::find(args.begin(), args.end(), "--data") != args.end();
  return RunHelperProgram("brevanto-labels", "prints the labels", args, dataGiven ? "" : DataDirArgument(""));
}

}  // namespace brevanto::cli
