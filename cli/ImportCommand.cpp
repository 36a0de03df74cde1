// brevanto-cli import.

#include "cli/Commands.h"
#include "cli/Output.h"
#include "files/FileLayout.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "postal/import/ImportSession.h"

namespace brevanto::cli {

int RunImport(const Args& args) {
  std::string dataDir;
  std::string areaCsv;
  std::string orgCsv;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) {
      dataDir = args[++i];
    } else if (a == "--area" && hasValue) {
      areaCsv = args[++i];
    } else if (a == "--org" && hasValue) {
      orgCsv = args[++i];
    } else {
      return Fail("unknown or incomplete option \"" + a + "\" (import takes --data, --area and --org)");
    }
  }

  // A path given but not found is skipped by the import, as the window does;
  // say so, since a typing error would otherwise pass unnoticed.
  for (const auto* path : {&areaCsv, &orgCsv})
    if (!path->empty() && !FileFound(*path)) PrintError("brevanto-cli: no file \"" + *path + "\", skipped\n");

  // No store is built: data files that cannot be loaded (unreadable, too
  // large) are what an import mends, as in the window.
  const std::string dir = ImportDirArgument(dataDir);
  // A folder named that does not exist yet is made, as the program's own
  // data folder is.
  if (!dataDir.empty()) {
    try {
      MakeFolders(dir);
    } catch (const StoreError& e) {
      return Fail(e.what());
    }
  }
  ImportSession session(dir, {});
  // One phase at a time (they are independent), so that when the second one
  // fails the user still learns that the first one replaced its file; both
  // under one lock, so that no other import's file comes between them.
  const bool area = session.ImportArea(areaCsv);
  if (area) {
    Print("wrote " + dir + kAreaFileName + "\n");
    FlushOutput();
    // The index of towns is a help to resolve, not data: failing to write
    // it is said, and the import goes on.
    try {
      if (session.WriteTownIndex()) {
        Print("wrote " + dir + kAreaTownsFileName + "\n");
        FlushOutput();
      }
    } catch (const StoreError& e) {
      PrintError(std::string("brevanto-cli: warning: ") + e.what() + " (resolve builds the index of towns itself)\n");
    }
  }
  const bool org = session.ImportOrganization(orgCsv);
  if (org) {
    Print("wrote " + dir + kOrgFileName + "\n");
    FlushOutput();
  }
  if (!area && !org) {
    Print("no data file written: no input file with usable lines\n");
    return kExitNone;
  }
  return kExitFound;
}

}  // namespace brevanto::cli
