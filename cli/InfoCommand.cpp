// brevanto-cli info: what data the data folder holds, one line per data file
// for scripts: kind, record count, the data's date, the file's path, split
// by tabs.
#include <string>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"

namespace brevanto::cli {

namespace {

// The count field: the record count, or why there is none. A broken file is
// named by its load status with a word before it, so that it can never be
// read as a count.
std::string CountField(const std::string& path, bool broken, bool notLoaded, LoadStatus status, int count) {
  if (!FileFound(path)) return "missing";
  if (broken) return "status-" + std::to_string(NumberOf(status));
  if (notLoaded) return "not-loaded";
  return std::to_string(count);
}

}  // namespace

int RunInfo(const Args& args) {
  std::string dataDir;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else {
      return Fail("unknown or incomplete option \"" + args[i] + "\" (info takes --data)");
    }
  }
  const TqvKadrel store(DataDirArgument(dataDir));
  const LoadStatus status = store.Status();
  const std::string areaPath = store.DataDir() + kAreaFileName;
  const std::string orgPath = store.DataDir() + kOrgFileName;
  // The store stops loading at a broken area file, so the organization file
  // is then not looked at.
  const std::string area = CountField(areaPath, status == LoadStatus::AreaLineCount, false, status, store.AreaCount());
  const std::string org = CountField(orgPath, status == LoadStatus::OrgLineCount, status == LoadStatus::AreaLineCount,
                                     status, store.OrgCount());
  auto date = [](const std::string& d) { return d.empty() ? std::string("unknown") : d; };
  Print("area\t" + area + '\t' + date(store.AreaDate()) + '\t' + areaPath + '\n');
  Print("org\t" + org + '\t' + date(store.OrgDate()) + '\t' + orgPath + '\n');
  const bool loaded = (area != "0" && area.find_first_not_of("0123456789") == std::string::npos) ||
                      (org != "0" && org.find_first_not_of("0123456789") == std::string::npos);
  return loaded ? kExitFound : kExitNone;
}

}  // namespace brevanto::cli
