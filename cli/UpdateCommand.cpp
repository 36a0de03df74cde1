// brevanto-cli update, as the program brevanto-update runs it: fetches the
// postal service's current archives and imports them (update/PostalUpdate.h).
#include "cli/Commands.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "cli/Output.h"
#include "cli/RemoveOnSignal.h"
#include "files/DataFileNames.h"
#include "files/FileLayout.h"
#include "files/ProgramPath.h"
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

const char kUpdateHelp[] = R"HELP(Usage: brevanto-update [--data DIR] [--area-url URL] [--org-url URL]
                       [--allow-older] [--time-limit SECONDS]

Fetches the postal service's current files and imports them; the program
that "brevanto-cli update" runs (see brevanto-cli --help for the whole story).
  --data DIR            folder of the data files (default: the one
                        brevanto-cli uses: beside it, or, installed,
                        $XDG_DATA_HOME/brevanto)
  --area-url URL        the area codes ("" skips them)
  --org-url URL         the organizations ("" skips them; not both)
  --allow-older         take an archive of an older month than the data's
                        (refused otherwise); the output says so
  --time-limit SECONDS  the longest each download may take (default 600)
An archive far smaller or larger than the data it replaces (below half or
above one and a half times its records), or than the whole country, is
refused; the data then stays as it was.
Exit status: 0 updated or already current, 2 an error.
)HELP";

// Without --data, the folder brevanto-cli would update: brevanto-update lies
// beside it in a build or portable folder (the same layout), and in
// PREFIX/libexec/brevanto once installed, where the layout is that of
// PREFIX/bin.
std::string DefaultDataDir() {
  std::string dir = ProgramDir();
  const std::string libexec = "/libexec/brevanto/";
  if (dir.size() > libexec.size() && dir.compare(dir.size() - libexec.size(), libexec.size(), libexec) == 0)
    dir = dir.substr(0, dir.size() - libexec.size()) + "/bin/";
  const TFileLayout layout(dir, TUserFolders::FromEnvironment());
  layout.PrepareImportDir();
  return layout.ImportDir();
}

// A whole number of seconds from 1 to a day.
bool ParseSeconds(const std::string& text, long& seconds) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > 86400) return false;
  seconds = value;
  return true;
}

bool IsPlainHttp(const std::string& url) { return url.compare(0, 7, "http://") == 0; }

}  // namespace

int UpdatePostalFiles(const Args& args) {
  std::string dataDir;
  TUpdateSource source;
  TFetchLimits limits = DefaultFetchLimits();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      Print(kUpdateHelp);
      return kExitFound;
    }
    if (a == "--data" && hasValue) dataDir = args[++i];
    else if (a == "--area-url" && hasValue) source.AreaUrl = args[++i];
    else if (a == "--org-url" && hasValue) source.OrgUrl = args[++i];
    else if (a == "--allow-older") source.AllowOlder = true;
    else if (a == "--time-limit" && hasValue) {
      if (!ParseSeconds(args[++i], limits.TotalSeconds))
        return Fail("--time-limit takes a whole number of seconds from 1 to 86400, not \"" + args[i] + "\"");
    } else {
      return Fail("unknown or incomplete option \"" + a +
                  "\" (update takes --data, --area-url, --org-url, --allow-older and --time-limit)");
    }
  }
  // Installed, the person's data folder is updated, never the installed one.
  const std::string dir = dataDir.empty() ? DefaultDataDir() : ImportDirArgument(dataDir);
  DownloadBar bar(::isatty(2) == 1);
  TUpdateOutcome out;
  // Ctrl-C, SIGTERM or a closed terminal mid-download leaves no partial
  // download behind.
  const RemoveOnSignal removeOnSignal;
  try {
    out = UpdatePostalData(
        dir, source, limits,
        [&bar](UpdateStep step, auto done, auto total) {
          bar.Show(step, done, total);
          return true;
        },
        [](const std::string& path, bool made) { made ? RemoveOnSignal::Add(path) : RemoveOnSignal::Drop(path); });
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
  // An http:// address is the person's choice; what came over it is said
  // to have come unencrypted.
  const auto bytes = [](unsigned long long n, const std::string& url) {
    return " (" + std::to_string(n) + " bytes" + (IsPlainHttp(url) ? ", over unencrypted http" : "") + ")\n";
  };
  if (out.AreaFetched) Print("fetched " + AddressShown(source.AreaUrl) + bytes(out.AreaBytes, source.AreaUrl));
  else if (!source.AreaUrl.empty()) Print("not changed: " + AddressShown(source.AreaUrl) + "\n");
  if (out.OrgFetched) Print("fetched " + AddressShown(source.OrgUrl) + bytes(out.OrgBytes, source.OrgUrl));
  else if (!source.OrgUrl.empty()) Print("not changed: " + AddressShown(source.OrgUrl) + "\n");
  if (out.AreaFetched) Print("wrote " + dir + kAreaFileName + "\n");
  if (out.TownIndexWritten) Print("wrote " + dir + kAreaTownsFileName + "\n");
  if (out.OrgFetched) Print("wrote " + dir + kOrgFileName + "\n");
  // Taking an older month is the person's choice, and said as plainly.
  if (!out.AreaRolledBackFrom.empty())
    Print("rolled back: the area data of " + out.AreaRolledBackFrom + " is replaced by the older " + out.AreaDate +
          " (--allow-older)\n");
  if (!out.OrgRolledBackFrom.empty())
    Print("rolled back: the organization data of " + out.OrgRolledBackFrom + " is replaced by the older " +
          out.OrgDate + " (--allow-older)\n");
  const std::string dates = "area " + DateWord(out.AreaDate) + ", org " + DateWord(out.OrgDate);
  if (out.Current()) Print("the data is current (" + dates + ")\n");
  else Print("updated: the data is now of " + dates + "\n");
  return kExitFound;
}

}  // namespace brevanto::cli
