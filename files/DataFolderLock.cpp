// The data folder's import lock.
#include "files/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/StoreError.h"

namespace brevanto {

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

}  // namespace brevanto
