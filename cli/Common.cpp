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

std::string_view Field(std::string_view line, size_t n) {
  size_t start = 0;
  for (size_t i = 1; i < n; ++i) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) return {};
    start = tab + 1;
  }
  const size_t end = line.find('\t', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace brevanto::cli
