// brevanto-cli update, as the program brevanto-update runs it: fetches the
// postal service's current archives and imports them (update/PostalUpdate.h).
#include "cli/Commands.h"


#include <unistd.h>

#include <chrono>

#include "cli/Output.h"
#include "files/DataFileNames.h"
#include "files/StoreError.h"
#include "update/HttpFetch.h"
#include "update/PostalUpdate.h"
#include "update/UpdateError.h"

namespace brevanto::cli {

namespace {

// How far the download is, on a terminal's standard error, a few times a second.
class DownloadBar {
 public:
  explicit DownloadBar(bool on) : on_(on) {}
  void Show(UpdateStep step, unsigned long long done, unsigned long long total) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (step == last_step_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    last_step_ = step;
    std::string line = step == UpdateStep::FetchArea ? "area " : step == UpdateStep::FetchOrg ? "org  " : "importing";
    if (step != UpdateStep::Import) {
      const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
      const int filled = total > 0 ? percent / 5 : 0;
      line += "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), ' ') +
              "] " + (total > 0 ? std::to_string(percent) + "% " : std::string()) + std::to_string(done >> 10) + " KiB";
    }
    PrintError("\r\x1b[K" + line);
    shown_ = true;
  }
  void End() {
    if (shown_) PrintError("\r\x1b[K");
    shown_ = false;
  }

 private:
  bool on_;
  bool shown_ = false;
  UpdateStep last_step_ = UpdateStep::Import;
  std::chrono::steady_clock::time_point last_{};
};

std::string DateWord(const std::string& date) { return date.empty() ? std::string("unknown") : date; }

}  // namespace

int UpdatePostalFiles(const Args& args) {
  std::string dataDir;
  TUpdateSource source;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) dataDir = args[++i];
    else if (a == "--area-url" && hasValue) source.AreaUrl = args[++i];
    else if (a == "--org-url" && hasValue) source.OrgUrl = args[++i];
    else return Fail("unknown or incomplete option \"" + a + "\" (update takes --data, --area-url and --org-url)");
  }
  // Installed, the person's data folder is updated, never the installed one.
  const std::string dir = ImportDirArgument(dataDir);
  DownloadBar bar(::isatty(2) == 1);
  TUpdateOutcome out;
  try {
    out = UpdatePostalData(dir, source, DefaultFetchLimits(), [&bar](UpdateStep step, auto done, auto total) {
      bar.Show(step, done, total);
      return true;
    });
  } catch (const TUpdateError& e) {
    // The failures of the network and of what came, in the sentence the
    // window shows too.
    bar.End();
    PrintError(std::string("brevanto-cli: ") + e.what() + "\n");
    return kExitError;
  } catch (...) {
    bar.End();
    throw;
  }
  bar.End();
  if (out.AreaFetched) Print("fetched " + AddressShown(source.AreaUrl) + " (" + std::to_string(out.AreaBytes) + " bytes)\n");
  else if (!source.AreaUrl.empty()) Print("not changed: " + AddressShown(source.AreaUrl) + "\n");
  if (out.OrgFetched) Print("fetched " + AddressShown(source.OrgUrl) + " (" + std::to_string(out.OrgBytes) + " bytes)\n");
  else if (!source.OrgUrl.empty()) Print("not changed: " + AddressShown(source.OrgUrl) + "\n");
  if (out.AreaFetched) Print("wrote " + dir + kAreaFileName + "\n");
  if (out.TownIndexWritten) Print("wrote " + dir + kAreaTownsFileName + "\n");
  if (out.OrgFetched) Print("wrote " + dir + kOrgFileName + "\n");
  const std::string dates = "area " + DateWord(out.AreaDate) + ", org " + DateWord(out.OrgDate);
  if (out.Current()) Print("the data is current (" + dates + ")\n");
  else Print("updated: the data is now of " + dates + "\n");
  return kExitFound;
}

}  // namespace brevanto::cli
