// The subcommands of brevanto-cli. Each takes the arguments after its name
// and returns the exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto::cli {

using Args = std::vector<std::string>;

int RunSearch(const Args& args);
int RunNormalize(const Args& args);
int RunImport(const Args& args);
int RunInfo(const Args& args);
int RunResolve(const Args& args);
int RunFill(const Args& args);
int RunBarcode(const Args& args);
// Runs the program brevanto-update with `args` in place of this one.
int RunUpdate(const Args& args);
// What brevanto-update does: the update itself.
int UpdatePostalFiles(const Args& args);
// Runs the program brevanto-labels with `args` in place of this one.
int RunLabels(const Args& args);
// What brevanto-labels does: a filled list's labels written as PDF. Needs
// a QGuiApplication.
int PrintLabels(const Args& args);
// Runs the program `name` (beside this one, else in PREFIX/libexec/brevanto)
// with `args`, `--data dataDir` put first unless --data is given; `what`
// says what it does, for the message when it cannot be run.
int RunHelperProgram(const std::string& name, const std::string& what, const Args& args, const std::string& dataDir);

// Exit statuses shared by the subcommands.
enum : int { kExitFound = 0, kExitNone = 1, kExitError = 2, kExitCandidates = 3 };

// The data folder to read for --data DIR (empty when not given): DIR ending
// with "/", else the folder the program's layout loads from (FileLayout.h).
std::string DataDirArgument(const std::string& dir);
// The same for writing: without --data, the layout's import folder, made
// ready for the import. Throws StoreError.
std::string ImportDirArgument(const std::string& dir);

// The field `n` (1-based) of a tab-separated line, "" when it has fewer
// (the --batch input of resolve and barcode).
std::string_view Field(std::string_view line, size_t n);

// Prints "brevanto-cli: MESSAGE" on stderr and returns kExitError.
int Fail(const std::string& message);

}  // namespace brevanto::cli
