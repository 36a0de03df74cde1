// Standard output with its write errors kept, standard error and standard
// input, on their file descriptors.
#include "cli/Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/Commands.h"

namespace brevanto::cli {

namespace {

// Writes all of [p, p + n) to fd; returns 0 or the errno of the failure.
int WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

// Standard output through one buffer of our own: a result of thousands of
// lines goes out in a few writes.
constexpr size_t kOutputBufferSize = 64 * 1024;

class CheckedOutput {
 public:
  void Append(std::string_view text) {
    if (error_ != 0) return;
    if (used_ + text.size() > kOutputBufferSize) {
      Drain();
      // A text as large as the buffer goes out without a copy.
      if (text.size() >= kOutputBufferSize) {
        if (error_ == 0) error_ = WriteAll(1, text.data(), text.size());
        return;
      }
    }
    std::memcpy(Buffer() + used_, text.data(), text.size());
    used_ += text.size();
  }
  char* Room(size_t size) {
    if (error_ != 0 || size > kOutputBufferSize) return nullptr;
    if (used_ + size > kOutputBufferSize) Drain();
    return error_ == 0 ? Buffer() + used_ : nullptr;
  }
  void Commit(size_t written) { used_ += written; }
  // After the first error nothing more is written, and the buffer is
  // emptied so that the program can run to its end.
  void Drain() {
    if (error_ == 0 && used_ > 0) error_ = WriteAll(1, Buffer(), used_);
    used_ = 0;
  }
  int Error() const { return error_; }

 private:
  char* Buffer() {
    if (!buf_) buf_ = std::make_unique<char[]>(kOutputBufferSize);
    return buf_.get();
  }

  std::unique_ptr<char[]> buf_;
  size_t used_ = 0;
  int error_ = 0;
};

CheckedOutput& Checked() {
  static CheckedOutput out;
  return out;
}

}  // namespace

void Print(std::string_view text) { Checked().Append(text); }

char* PrintRoom(size_t size) { return Checked().Room(size); }

void Printed(size_t written) { Checked().Commit(written); }

void FlushOutput() { Checked().Drain(); }

bool OutputFailed() { return Checked().Error() != 0; }

int FinishOutput(int status) {
  Checked().Drain();
  const int err = Checked().Error();
  if (err == 0) return status;
  if (err == EPIPE) return kExitError;
  return Fail(std::string("cannot write the output: ") + std::strerror(err));
}

void PrintError(std::string_view text) { WriteAll(2, text.data(), text.size()); }

bool ReadInputByte(char& c) {
  static char buf[1 << 16];
  static size_t next = 0, filled = 0;
  if (next == filled) {
    ssize_t got;
    do got = ::read(0, buf, sizeof buf);
    while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    next = 0;
    filled = static_cast<size_t>(got);
  }
  c = buf[next++];
  return true;
}

bool ReadInputLine(std::string& line, bool& skipLf) {
  line.clear();
  bool any = false;
  for (char c; ReadInputByte(c);) {
    if (skipLf) {
      skipLf = false;
      if (c == '\n') continue;
    }
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      skipLf = true;
      return true;
    }
    line.push_back(c);
  }
  return any;
}

}  // namespace brevanto::cli
