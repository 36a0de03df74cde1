// brevanto-cli import.
#include <iostream>

#include "Commands.h"
#include "Kadrel.h"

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
    if (!path->empty() && !FileFound(*path)) std::cerr << "brevanto-cli: no file \"" << *path << "\", skipped\n";

  TqvKadrel store(ImportDirArgument(dataDir));
  // One phase at a time (they are independent), so that when the second one
  // fails the user still learns that the first one replaced its file.
  const bool area = store.Import(areaCsv, "") == kStatusAreaOnly;
  if (area) std::cout << "wrote " << store.DataDir() << kAreaFileName << std::endl;
  const bool org = store.Import("", orgCsv) == kStatusOrgOnly;
  if (org) std::cout << "wrote " << store.DataDir() << kOrgFileName << std::endl;
  if (!area && !org) {
    std::cout << "no data file written: no input file with usable lines\n";
    return kExitNone;
  }
  return kExitFound;
}

}  // namespace brevanto::cli
