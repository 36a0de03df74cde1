// The data folder's import lock and the clean-up of killed saves.
#include "files/DataFolderLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/StoreError.h"

namespace brevanto {

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True for "." + name + "." + six characters of mkstemp's alphabet.
bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".";
  if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
  for (size_t i = head.size(); i < entry.size(); ++i)
    if (!IsAsciiAlnum(entry[i])) return false;
  return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

DataFolderLock::DataFolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) throw StoreError(StoreErrorKind::Open, folder, errno);
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  const int err = errno;
  ::close(fd_);
  if (err == EWOULDBLOCK)
    throw StoreError(StoreErrorKind::Busy, folder, 0, 0, "another import is writing into this folder");
  throw StoreError(StoreErrorKind::Write, folder, err);
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

void RemoveStaleSaves(const std::string& dataFile) {
  const std::string folder = FolderOf(dataFile);
  const std::string name = dataFile.substr(dataFile.rfind('/') + 1);  // npos + 1 is 0
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;  // the import itself will report a folder it cannot use
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (!IsTemporaryNameOf(entry, name)) continue;
    struct stat st {};
    // A file we cannot remove is harmless; the save picks a fresh name.
    if (::lstat((folder + entry).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink((folder + entry).c_str());
  }
  ::closedir(dir);
}

}  // namespace brevanto
