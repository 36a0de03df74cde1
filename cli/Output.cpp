// Standard output with its write errors kept.
#include "Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "Commands.h"

namespace brevanto::cli {

namespace {

class CheckedOutput : public std::streambuf {
 public:
  CheckedOutput() { setp(buf_, buf_ + sizeof buf_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (Drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Drain(); }

 private:
  // Writes out the buffer; after the first error nothing more is written,
  // and the buffer is emptied so that the program can run to its end.
  int Drain() {
    const char* p = pbase();
    while (error_ == 0 && p < pptr()) {
      const ssize_t put = ::write(1, p, static_cast<size_t>(pptr() - p));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) error_ = put < 0 ? errno : EIO;
      else p += put;
    }
    setp(buf_, buf_ + sizeof buf_);
    return error_ == 0 ? 0 : -1;
  }

  char buf_[1 << 16];
  int error_ = 0;
};

// Never destroyed: std::cout is flushed once more after main returns.
CheckedOutput& Checked() {
  static CheckedOutput* const out = new CheckedOutput;
  return *out;
}

}  // namespace

void CheckStandardOutput() { std::cout.rdbuf(&Checked()); }

bool OutputFailed() { return Checked().Error() != 0; }

int FinishOutput(int status) {
  std::cout.flush();
  const int err = Checked().Error();
  if (err == 0) return status;
  if (err == EPIPE) return kExitError;
  return Fail(std::string("cannot write the output: ") + std::strerror(err));
}

}  // namespace brevanto::cli
