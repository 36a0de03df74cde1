// Where the settings file, the data files and the read-me are: the portable
// layout beside the program and the installed one in the person's folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/FileLayout.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "tests/TempDir.h"

using namespace brevanto;

namespace {

// Makes the folders (paths inside `root`, each ending with "/") and the
// files named in `files`.
void Make(const TempDir& root, const std::vector<std::string>& paths) {
  // A path ending in "/" becomes a folder. Any other path gets its parent folders made, then is
  // written with "x". For a name with no slash, rfind gives npos, npos + 1 wraps to 0, and the
  // parent is the root itself; "home/.local" makes "home/" and then a file.
  for (const std::string& p : paths) {
    if (p.back() == '/') MakeFolders(root.Path(p));
    else {
      MakeFolders(root.Path(p.substr(0, p.rfind('/') + 1)));
      root.Write(p, "x");
    }
  }
}

}  // namespace

// The rows show these rules. A program folder counts as installed only when a share/brevanto sits
// beside its bin folder; a bin folder with only share/ beside it stays portable. A portable
// program keeps everything in its own folder, with or without a trailing slash on the path. An
// installed one takes its settings from the config home and its read-me from share/doc/brevanto.
// It imports into the person's data folder, and reads from there only once that folder holds a
// KadrelA.txt or KadrelO.txt; a KadrelD.txt alone is not enough.
TEST(FileLayout, Layouts) {
  struct Row {
    const char* name;
    std::vector<std::string> made;  // folders and files, in the temporary root
    std::string programDir;
    std::string configHome, dataHome;  // inside the root; "" unset
    std::string argument;              // the settings argument; "/" starts an absolute one
    // The expected value of Installed().
    bool installed;
    // Expected, relative to the root (an absolute argument's path as given).
    std::string settings, data, import, readme;
  };
  const std::vector<Row> rows = {
      {"build folder",
       {"build/app/"},
       "build/app",
       "",
       "",
       "",
       false,
       "build/app/brevanto.INI",
       "build/app/",
       "build/app/",
       "build/app/README.TXT"},
      {"copied into a folder of its own",
       {"tools/brevanto/KadrelA.txt"},
       "tools/brevanto/",
       "",
       "",
       "",
       false,
       "tools/brevanto/brevanto.INI",
       "tools/brevanto/",
       "tools/brevanto/",
       "tools/brevanto/README.TXT"},
      {"copied into a bin folder with no share/brevanto beside it",
       {"home/bin/", "home/share/"},
       "home/bin/",
       "",
       "",
       "",
       false,
       "home/bin/brevanto.INI",
       "home/bin/",
       "home/bin/",
       "home/bin/README.TXT"},
      {"installed, no data files of the person's",
       {"usr/bin/", "usr/share/brevanto/KadrelA.txt"},
       "usr/bin/",
       "",
       "",
       "",
       true,
       "home/.config/brevanto/brevanto.INI",
       "usr/share/brevanto/",
       "home/.local/share/brevanto/",
       "usr/share/doc/brevanto/README.TXT"},
      {"installed, the person's folder made but empty",
       {"usr/bin/", "usr/share/brevanto/KadrelA.txt", "home/.local/share/brevanto/KadrelD.txt"},
       "usr/bin/",
       "",
       "",
       "",
       true,
       "home/.config/brevanto/brevanto.INI",
       "usr/share/brevanto/",
       "home/.local/share/brevanto/",
       "usr/share/doc/brevanto/README.TXT"},
      {"installed, the person has imported organizations only",
       {"usr/bin/", "usr/share/brevanto/KadrelA.txt", "home/.local/share/brevanto/KadrelO.txt"},
       "usr/bin/",
       "",
       "",
       "",
       true,
       "home/.config/brevanto/brevanto.INI",
       "home/.local/share/brevanto/",
       "home/.local/share/brevanto/",
       "usr/share/doc/brevanto/README.TXT"},
      {"installed, XDG folders set",
       {"usr/local/bin/", "usr/local/share/brevanto/", "xdg/data/brevanto/KadrelA.txt"},
       "usr/local/bin",
       "xdg/cfg",
       "xdg/data/",
       "",
       true,
       "xdg/cfg/brevanto/brevanto.INI",
       "xdg/data/brevanto/",
       "xdg/data/brevanto/",
       "usr/local/share/doc/brevanto/README.TXT"},
      {"installed, relative settings argument",
       {"usr/bin/", "usr/share/brevanto/"},
       "usr/bin/",
       "",
       "",
       "my.ini",
       true,
       "home/.config/brevanto/my.ini",
       "usr/share/brevanto/",
       "home/.local/share/brevanto/",
       "usr/share/doc/brevanto/README.TXT"},
      {"installed, absolute settings path",
       {"usr/bin/", "usr/share/brevanto/"},
       "usr/bin/",
       "",
       "",
       "/etc/brevanto/site.ini",
       true,
       "/etc/brevanto/site.ini",
       "usr/share/brevanto/",
       "home/.local/share/brevanto/",
       "usr/share/doc/brevanto/README.TXT"},
      {"portable, relative settings argument",
       {"build/app/"},
       "build/app/",
       "",
       "",
       "sub/test.ini",
       false,
       "build/app/sub/test.ini",
       "build/app/",
       "build/app/",
       "build/app/README.TXT"},
      {"portable, absolute settings path",
       {"build/app/"},
       "build/app/",
       "",
       "",
       "/tmp/x.INI",
       false,
       "/tmp/x.INI",
       "build/app/",
       "build/app/",
       "build/app/README.TXT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh root for each row, so files made for one layout never affect the next.
    TempDir root;
    Make(root, row.made);
    TUserFolders user;
    // Home always points inside the root, so the real home folder is never touched. An empty
    // configHome or dataHome leaves that field unset.
    user.Home = root.Path("home");
    if (!row.configHome.empty()) user.ConfigHome = root.Path(row.configHome);
    if (!row.dataHome.empty()) user.DataHome = root.Path(row.dataHome);

    const TFileLayout layout(root.Path(row.programDir), user);
    // Expected paths starting with "/" are taken as given; every other path is relative to the
    // root.
    const auto inRoot = [&](const std::string& p) { return p.front() == '/' ? p : root.Path(p); };
    EXPECT_EQ(layout.Installed(), row.installed);
    EXPECT_EQ(layout.SettingsPath("brevanto", row.argument), inRoot(row.settings));
    EXPECT_EQ(layout.DataDir(), root.Path(row.data));
    EXPECT_EQ(layout.ImportDir(), root.Path(row.import));
    EXPECT_EQ(layout.ReadmePath(), root.Path(row.readme));
  }
}

TEST(FileLayout, XdgFoldersFromTheEnvironment) {
  struct Row {
    const char* name;
    const char *home, *config, *data;  // nullptr: unset
    std::string wantHome, wantConfig, wantData;
  } rows[] = {
      {"all set", "/home/p", "/cfg", "/dat", "/home/p", "/cfg", "/dat"},
      {"XDG unset", "/home/p", nullptr, nullptr, "/home/p", "", ""},
      {"XDG empty or relative count as unset", "/home/p", "", "rel/data", "/home/p", "", ""},
  };
  // Captures each variable's value when the test starts. The destructor puts it back, or unsets it
  // if it was unset, when `keep` goes out of scope after all rows. `value` can read `old` in its
  // initialiser only because `old` is declared first, and members are initialised in declaration
  // order.
  struct Restore {
    std::string name;
    const char* old;
    std::string value = old ? old : "";
    ~Restore() { old ? ::setenv(name.c_str(), value.c_str(), 1) : ::unsetenv(name.c_str()); }
  } keep[] = {{"HOME", std::getenv("HOME")},
              {"XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME")},
              {"XDG_DATA_HOME", std::getenv("XDG_DATA_HOME")}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const char* values[] = {row.home, row.config, row.data};
    // values[i] and keep[i] follow the same order: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME.
    for (int i = 0; i < 3; ++i)
      values[i] ? ::setenv(keep[i].name.c_str(), values[i], 1) : ::unsetenv(keep[i].name.c_str());
    // The third row shows that an empty XDG_CONFIG_HOME and a relative XDG_DATA_HOME both come
    // back as empty strings.
    const TUserFolders user = TUserFolders::FromEnvironment();
    EXPECT_EQ(user.Home, row.wantHome);
    EXPECT_EQ(user.ConfigHome, row.wantConfig);
    EXPECT_EQ(user.DataHome, row.wantData);
  }
}

// An import into the person's empty folder starts from a copy of the
// installed data files, so importing only one of the two CSV files keeps the
// other set of records; data the person already has is never replaced.
TEST(FileLayout, PrepareImportDir) {
  struct Row {
    const char* name;
    std::vector<std::string> personal;  // data files already in the person's folder
    std::vector<std::string> want;      // the person's folder afterwards
    std::string wantArea;               // KadrelA.txt there, "" when none
  } rows[] = {
      {"folder missing: made and filled with the installed files",
       {},
       {"KadrelA.txt", "KadrelD.txt", "KadrelO.txt"},
       "installed area"},
      {"only a date file: still filled",
       {"KadrelD.txt"},
       {"KadrelA.txt", "KadrelD.txt", "KadrelO.txt"},
       "installed area"},
      {"the person's own data files stay as they are", {"KadrelA.txt"}, {"KadrelA.txt"}, "person's"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir root;
    Make(root, {"usr/bin/", "usr/share/brevanto/"});
    // name[6] is the letter after "Kadrel", so only KadrelA.txt is written as "installed area". A
    // copy of it can then be told apart from the person's own file, which reads "person's".
    for (const char* name : {"KadrelA.txt", "KadrelO.txt", "KadrelD.txt"})
      root.Write(std::string("usr/share/brevanto/") + name, name[6] == 'A' ? "installed area" : "installed");
    for (const std::string& name : row.personal) {
      MakeFolders(root.Path("home/.local/share/brevanto/"));
      root.Write("home/.local/share/brevanto/" + name, "person's");
    }
    TUserFolders user;
    // Here Home ends with "/", unlike the other tests, and the expected folders are still the
    // same.
    user.Home = root.Path("home/");
    const TFileLayout layout(root.Path("usr/bin/"), user);

    layout.PrepareImportDir();
    std::vector<std::string> got;
    // The names are checked in a fixed order, so `got` compares directly with the row's list.
    for (const char* name : {"KadrelA.txt", "KadrelD.txt", "KadrelO.txt"})
      if (FileFound(layout.ImportDir() + name)) got.push_back(name);
    EXPECT_EQ(got, row.want);
    // The contents show whether KadrelA.txt was copied from the installed files or kept from the
    // person's own.
    EXPECT_EQ(FileFound(layout.ImportDir() + "KadrelA.txt") ? ReadFileBytes(layout.ImportDir() + "KadrelA.txt") : "",
              row.wantArea);
    // After preparing, each row's person's folder holds a KadrelA.txt, so data is read from the
    // import folder.
    EXPECT_EQ(layout.DataDir(), layout.ImportDir());
    struct stat st {};
    ASSERT_EQ(::stat(root.Path("home/.local/share/brevanto").c_str(), &st), 0);
    // The mode is checked only when PrepareImportDir made the folder itself, which must then be
    // 0700; in the other rows the test made it with MakeFolders.
    if (row.personal.empty()) {
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
  }
}

TEST(FileLayout, FoldersThatCannotBeMadeAreNamed) {
  TempDir root;
  // "home/.local" is written as a file, so the folders inside it cannot be made.
  Make(root, {"usr/bin/", "usr/share/brevanto/", "home/.local"});  // a file where a folder should be
  TUserFolders user;
  user.Home = root.Path("home");
  const TFileLayout layout(root.Path("usr/bin/"), user);
  try {
    layout.PrepareImportDir();
    ADD_FAILURE() << "no error";
  } catch (const StoreError& e) {
    EXPECT_EQ(e.Kind(), StoreErrorKind::Create);
    // The error names the folder that could not be made, home/.local/share/, with its trailing
    // slash.
    EXPECT_EQ(e.File(), root.Path("home/.local/share/"));
  }
}

// The person's settings folder is made when the settings are saved; a
// portable program makes no folder.
TEST(FileLayout, PrepareSettingsDir) {
  TempDir root;
  Make(root, {"usr/bin/", "usr/share/brevanto/", "app/"});
  TUserFolders user;
  user.Home = root.Path("home");
  // A portable layout makes nothing, so the root still holds only what Make created.
  TFileLayout(root.Path("app/"), user).PrepareSettingsDir();
  EXPECT_EQ(root.Entries(), (std::vector<std::string>{"app", "usr"}));
  // An installed layout makes the settings folder under the default home/.config.
  TFileLayout(root.Path("usr/bin/"), user).PrepareSettingsDir();
  struct stat st {};
  EXPECT_EQ(::stat(root.Path("home/.config/brevanto").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}
