// Writing an output file whole or not at all.
#include "tables/SafeOutput.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "files/AtomicSave.h"
#include "files/DataFolderLock.h"
#include "files/StoreError.h"

namespace brevanto::tables {

namespace {

constexpr size_t kBuffer = 1 << 20;

// Read, not set and reset: umask(2) is the whole process's, and a window
// fills its lists on a worker thread.
mode_t CurrentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 022;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 022;
  text[n] = '\0';
  const char* at = std::strstr(text, "Umask:");
  return at ? static_cast<mode_t>(std::strtoul(at + 6, nullptr, 8)) : 022;
}

// Refuses a target that exists and is anything but a regular file:
// renaming over a FIFO or a device node would replace it.
void CheckRegular(const std::string& target, const std::string& shown) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw StoreError(StoreErrorKind::Create, shown, errno);
  }
  if (!S_ISREG(st.st_mode)) throw StoreError(StoreErrorKind::NotRegularFile, shown);
}

}  // namespace

SafeOutput::SafeOutput(const std::string& path, OutputFileOptions options) : path_(path), options_(std::move(options)) {
  if (path == "-") {
    fd_ = 1;
    return;
  }
  // An existing symbolic link keeps pointing where it did: its target is replaced.
  char resolved[PATH_MAX];
  struct stat st {};
  target_ = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved) ? resolved : path;
  CheckRegular(target_, path);
  // An existing output keeps its permissions, a new one gets what any new
  // file gets; neither is more open than the input.
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  const unsigned base = exists ? st.st_mode & 0777 : 0666 & ~CurrentUmask();
  mode_ = base & (options_.widestMode | S_IRUSR | S_IWUSR);
  RemoveStaleSaves(target_);
  // And what killed runs of the others of its kind in this folder left.
  if (options_.othersOfItsKind) RemoveStaleSavesOf(FolderOf(target_), options_.othersOfItsKind);
  const size_t slash = target_.rfind('/');
  temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + "." +
               target_.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) throw StoreError(StoreErrorKind::Create, path, errno);
  if (options_.temporaryChanged) options_.temporaryChanged(temporary_);
  // Held while the file is open, so that RemoveStaleSaves tells this fill's
  // file from one that a killed fill left.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  // mkstemp makes the file 0600; it gets its mode at once, so that a file
  // being written is never more open than the finished one.
  ::fchmod(fd_, mode_);
}

SafeOutput::~SafeOutput() {
  if (fd_ > 2) ::close(fd_);
  if (!committed_ && !temporary_.empty()) {
    ::unlink(temporary_.c_str());
    if (options_.temporaryChanged) options_.temporaryChanged(std::string());
  }
}

void SafeOutput::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBuffer) Drain();
}

void SafeOutput::Drain() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StoreError(StoreErrorKind::Write, path_ == "-" ? "standard output" : path_, errno);
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void SafeOutput::Commit() {
  Drain();
  if (temporary_.empty()) return;
  if (::fsync(fd_) != 0) throw StoreError(StoreErrorKind::Write, path_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw StoreError(StoreErrorKind::Write, path_, errno);
  // Checked again: something else may have taken the name meanwhile.
  CheckRegular(target_, path_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw StoreError(StoreErrorKind::Create, path_, errno);
  committed_ = true;
  if (options_.temporaryChanged) options_.temporaryChanged(std::string());
}

bool SameFile(const std::string& input, const std::string& output) {
  struct stat a {}, b {};
  if (::stat(input.c_str(), &a) != 0 || ::stat(output.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace brevanto::tables
