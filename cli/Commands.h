// The subcommands of brevanto-cli. Each takes the arguments after its name
// and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace brevanto::cli {

using Args = std::vector<std::string>;

int RunSearch(const Args& args);
int RunNormalize(const Args& args);
int RunImport(const Args& args);
int RunInfo(const Args& args);

// Exit statuses shared by the subcommands.
enum : int { kExitFound = 0, kExitNone = 1, kExitError = 2 };

// --data DIR as the store takes it: empty for the program's own folder,
// otherwise ending with "/".
std::string DataDirArgument(const std::string& dir);

// Prints "brevanto-cli: MESSAGE" on stderr and returns kExitError.
int Fail(const std::string& message);

}  // namespace brevanto::cli
