// A download's temporary file in the data folder.
#include "update/DownloadFile.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "update/UpdateError.h"

namespace brevanto {

TDownloadFile::TDownloadFile(const std::string& dir, const std::string& name) : path_(dir + "." + name + ".XXXXXX") {
  fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd_ < 0)
    throw TUpdateError(UpdateErrorKind::LocalFile,
                       "データフォルダー「" + dir + "」にファイルを作れませんでした（" + std::strerror(errno) + "）。");
  // Held while open: RemoveStaleSaves leaves a locked file alone.
  ::flock(fd_, LOCK_EX | LOCK_NB);
}

TDownloadFile::~TDownloadFile() {
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace brevanto
