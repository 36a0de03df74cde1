// Where the program keeps its settings file, its data files and its read-me.
//
// A program that is part of an installation (its executable in PREFIX/bin,
// with PREFIX/share/brevanto beside it) is installed: the person's settings
// live in $XDG_CONFIG_HOME/brevanto/, the person's data files in
// $XDG_DATA_HOME/brevanto/, and until the person has imported, the data files
// installed in PREFIX/share/brevanto/ are read (never written). Any other
// program is portable and keeps everything beside itself. The window and
// brevanto-cli both follow this one rule.
#pragma once

#include <string>

namespace brevanto {

// What the rule takes from the environment: HOME and the XDG base folders.
// An XDG value that is empty or relative counts as unset, as the XDG base
// directory rules say.
struct TUserFolders {
  std::string Home;
  std::string ConfigHome;  // $XDG_CONFIG_HOME
  std::string DataHome;    // $XDG_DATA_HOME

  static TUserFolders FromEnvironment();
};

class TFileLayout {
 public:
  // `programDir` is the folder of the running program (with or without a
  // trailing "/"); the layout is decided once, here.
  TFileLayout(const std::string& programDir, const TUserFolders& user);

  bool Installed() const { return Installed_; }
  // Every folder below ends with "/".
  const std::string& ProgramDir() const { return ProgramDir_; }
  // Installed: $XDG_CONFIG_HOME/brevanto/; portable: the program's folder.
  const std::string& SettingsDir() const { return SettingsDir_; }
  // The folder an import writes into: installed, the person's data folder;
  // portable, the program's folder.
  const std::string& ImportDir() const { return ImportDir_; }
  // Installed: PREFIX/share/brevanto/; portable: the program's folder.
  const std::string& InstalledDataDir() const { return InstalledDataDir_; }
  // The folder to load the data files from, looked at anew on every call:
  // the person's data folder once it holds a data file, else the installed
  // one.
  std::string DataDir() const;
  // Installed: PREFIX/share/doc/brevanto/README.TXT; portable: beside the
  // program.
  const std::string& ReadmePath() const { return ReadmePath_; }

  // The settings file: `argument` empty gives `programName` + ".INI" in
  // SettingsDir; an absolute argument is used as it is; any other names a
  // file relative to SettingsDir.
  std::string SettingsPath(const std::string& programName, const std::string& argument) const;

  // Makes SettingsDir when it is the person's folder and does not exist yet.
  // Throws StoreError naming the folder.
  void PrepareSettingsDir() const;
  // Makes ImportDir when it does not exist yet and, while it holds no data
  // file, copies the installed data files into it, so that an import of
  // only one of the two files keeps the other set of records. Throws
  // StoreError naming the folder or file.
  void PrepareImportDir() const;

 private:
  bool Installed_ = false;
  std::string ProgramDir_, SettingsDir_, ImportDir_, InstalledDataDir_, ReadmePath_;
};

// True when `dir` (ending with "/") holds a data file.
bool HoldsDataFiles(const std::string& dir);

// Makes a folder and the folders above it that are missing, like mkdir -p,
// each readable by its owner only, as the XDG base directory rules ask.
// Throws StoreError naming the folder.
void MakeFolders(const std::string& dir);

}  // namespace brevanto
