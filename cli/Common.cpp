// Helpers shared by the subcommands.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "files/FileLayout.h"
#include "files/ProgramPath.h"

namespace brevanto::cli {

namespace {

TFileLayout ProgramLayout() { return TFileLayout(ProgramDir(), TUserFolders::FromEnvironment()); }

std::string WithSlash(const std::string& dir) { return dir.back() == '/' ? dir : dir + "/"; }

}  // namespace

std::string DataDirArgument(const std::string& dir) { return dir.empty() ? ProgramLayout().DataDir() : WithSlash(dir); }

std::string ImportDirArgument(const std::string& dir) {
  if (!dir.empty()) return WithSlash(dir);
  const TFileLayout layout = ProgramLayout();
  layout.PrepareImportDir();
  return layout.ImportDir();
}

int Fail(const std::string& message) {
  PrintError("brevanto-cli: " + message + "\n");
  return kExitError;
}

}  // namespace brevanto::cli
