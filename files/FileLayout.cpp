// The portable and the installed layout, decided from where the program is.
#include "files/FileLayout.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/AtomicSave.h"
#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "files/StoreError.h"

namespace brevanto {

namespace {

// An empty folder gives "/", which keeps every path built from it absolute.
std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A null, empty or relative value gives "", so a relative HOME or XDG value counts as unset.
std::string Absolute(const char* value) { return value && value[0] == '/' ? std::string(value) : std::string(); }

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/usr/bin/" gives "/usr/"; a folder not named bin gives "".
std::string PrefixOfBin(const std::string& programDir) {
  std::string dir = programDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // For "/usr/bin/", the trailing slashes are stripped to "/usr/bin", the last "/" is at 4 and the
  // tail is "bin", giving "/usr/". For "/bin/" the result is "/".
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos || dir.substr(slash + 1) != "bin") return {};
  return dir.substr(0, slash + 1);
}

}  // namespace

TUserFolders TUserFolders::FromEnvironment() {
  TUserFolders user;
  user.Home = Absolute(std::getenv("HOME"));
  // The password entry is asked only when HOME is unset or relative.
  if (user.Home.empty())
    if (const passwd* pw = ::getpwuid(::getuid())) user.Home = Absolute(pw->pw_dir);
  user.ConfigHome = Absolute(std::getenv("XDG_CONFIG_HOME"));
  user.DataHome = Absolute(std::getenv("XDG_DATA_HOME"));
  return user;
}

TFileLayout::TFileLayout(const std::string& programDir, const TUserFolders& user) : ProgramDir_(WithSlash(programDir)) {
  const std::string prefix = PrefixOfBin(ProgramDir_);
  // A bin folder alone is not enough: PREFIX/share/brevanto must also exist as a folder.
  Installed_ = !prefix.empty() && IsFolder(prefix + "share/brevanto");
  if (!Installed_) {
    // With all three folders the same, DataDir gives the program folder either way, and
    // PrepareImportDir copies nothing.
    SettingsDir_ = ImportDir_ = InstalledDataDir_ = ProgramDir_;
    ReadmePath_ = ProgramDir_ + "README.TXT";
    return;
  }
  // With neither HOME nor an XDG folder there is no person's folder to use;
  // "/" then keeps the paths absolute, and writing there fails with an error
  // that names them.
  const std::string home = WithSlash(user.Home);
  // With Home empty, home is "/", so the settings go to "/.config/brevanto/".
  const std::string config = user.ConfigHome.empty() ? home + ".config" : user.ConfigHome;
  const std::string data = user.DataHome.empty() ? home + ".local/share" : user.DataHome;
  SettingsDir_ = WithSlash(config) + "brevanto/";
  ImportDir_ = WithSlash(data) + "brevanto/";
  InstalledDataDir_ = prefix + "share/brevanto/";
  ReadmePath_ = prefix + "share/doc/brevanto/README.TXT";
}

// The person's folder is looked at on each call, so the first import takes effect without a new
// layout.
std::string TFileLayout::DataDir() const { return HoldsDataFiles(ImportDir_) ? ImportDir_ : InstalledDataDir_; }

std::string TFileLayout::SettingsPath(const std::string& programName, const std::string& argument) const {
  if (argument.empty()) return SettingsDir_ + programName + ".INI";
  // For example, "/etc/x.ini" is kept as it is, and "x.ini" becomes SettingsDir_ + "x.ini".
  if (argument.front() == '/') return argument;
  return SettingsDir_ + argument;
}

void TFileLayout::PrepareSettingsDir() const {
  if (Installed_) MakeFolders(SettingsDir_);
}

void TFileLayout::PrepareImportDir() const {
  MakeFolders(ImportDir_);
  // A person's folder that already holds a data file is never overwritten with the installed
  // copies.
  if (ImportDir_ == InstalledDataDir_ || HoldsDataFiles(ImportDir_)) return;
  for (const char* name : {kAreaFileName, kOrgFileName, kDateFileName}) {
    const std::string from = InstalledDataDir_ + name;
    if (FileFound(from)) SaveFileAtomically(ImportDir_ + name, ReadFileBytes(from));
  }
}

bool HoldsDataFiles(const std::string& dir) { return FileFound(dir + kAreaFileName) || FileFound(dir + kOrgFileName); }

void MakeFolders(const std::string& dir) {
  // The search starts at 1 so that the leading "/" never makes an empty first part. For "/a/b/",
  // the parts are "/a", "/a/b", and then "/a/b/" when no further "/" is found.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    // EEXIST is accepted even when the existing entry is a file, which the check after the loop
    // then catches.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw StoreError(StoreErrorKind::Create, WithSlash(part), errno);
    if (end == std::string::npos) break;
  }
  if (!IsFolder(dir)) throw StoreError(StoreErrorKind::Create, WithSlash(dir), ENOTDIR);
}

}  // namespace brevanto
