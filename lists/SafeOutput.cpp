// Writing an output file whole or not at all.
#include "lists/SafeOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/StoreError.h"

namespace brevanto::lists {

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

}  // namespace

SafeOutput::SafeOutput(const std::string& path) : path_(path) {
  if (path == "-") {
    fd_ = 1;
    return;
  }
  // An existing symbolic link keeps pointing where it did: its target is replaced.
  char resolved[PATH_MAX];
  struct stat st {};
  target_ = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved) ? resolved : path;
  const size_t slash = target_.rfind('/');
  temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + "." +
               target_.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) throw StoreError(StoreErrorKind::Create, path, errno);
  // mkstemp makes the file 0600; a new output gets what any new file
  // gets.
  ::fchmod(fd_, 0666 & ~CurrentUmask());
}

SafeOutput::~SafeOutput() {
  if (fd_ > 2) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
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
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw StoreError(StoreErrorKind::Create, path_, errno);
  committed_ = true;
}

bool SameFile(const std::string& input, const std::string& output) {
  struct stat a {}, b {};
  if (::stat(input.c_str(), &a) != 0 || ::stat(output.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace brevanto::lists
