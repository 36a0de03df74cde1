// What keeps imports into one data folder apart: an advisory lock on the
// folder for the whole of an import.
#pragma once

#include <string>

namespace brevanto {

// The folder that holds `path`, ending with "/" ("./" for a bare name).
std::string FolderOf(const std::string& path);

// An exclusive flock on the folder itself, so that the lock leaves no file of
// its own behind and ends with the process however it ends. A second import,
// in this process or another, gets a StoreError of kind Busy at once rather
// than waiting an unknown time with the window frozen.
class DataFolderLock {
 public:
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace brevanto
