// Reading a table file's bytes.
#include "lists/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/StoreError.h"

namespace brevanto::lists {

namespace {
constexpr size_t kPiece = 256 * 1024;
}

ByteSource ByteSource::File(const std::string& path) {
  ByteSource s;
  s.name_ = path;
  s.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (s.fd_ < 0) throw StoreError(StoreErrorKind::Open, path, errno);
  struct stat st {};
  if (::fstat(s.fd_, &st) != 0) throw StoreError(StoreErrorKind::Read, path, errno);
  if (!S_ISREG(st.st_mode)) throw StoreError(StoreErrorKind::NotRegularFile, path);
  ::fcntl(s.fd_, F_SETFL, ::fcntl(s.fd_, F_GETFL) & ~O_NONBLOCK);
  s.size_ = static_cast<uint64_t>(st.st_size);
  return s;
}

ByteSource ByteSource::Memory(std::string bytes, std::string name) {
  ByteSource s;
  s.name_ = std::move(name);
  s.memory_ = std::make_shared<const std::string>(std::move(bytes));
  s.size_ = s.memory_->size();
  return s;
}

ByteSource ByteSource::Again() const {
  ByteSource s;
  s.name_ = name_;
  s.memory_ = memory_;
  s.size_ = size_;
  return s;
}

ByteSource ByteSource::StandardInput() {
  std::string all;
  struct stat st {};
  if (::fstat(0, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) all.reserve(static_cast<size_t>(st.st_size));
  char piece[65536];
  for (;;) {
    const ssize_t n = ::read(0, piece, sizeof piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StoreError(StoreErrorKind::Read, "standard input", errno);
    }
    if (n == 0) break;
    all.append(piece, static_cast<size_t>(n));
  }
  return Memory(std::move(all), "standard input");
}

ByteSource::ByteSource(ByteSource&& o) noexcept { *this = std::move(o); }

ByteSource& ByteSource::operator=(ByteSource&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    name_ = std::move(o.name_);
    fd_ = std::exchange(o.fd_, -1);
    memory_ = std::move(o.memory_);
    buffer_ = std::move(o.buffer_);
    size_ = o.size_;
    consumed_ = o.consumed_;
  }
  return *this;
}

ByteSource::~ByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view ByteSource::Read() {
  if (fd_ < 0) {
    const size_t at = static_cast<size_t>(consumed_);
    const std::string_view piece = memory_ ? std::string_view(*memory_).substr(at, kPiece) : std::string_view();
    consumed_ += piece.size();
    return piece;
  }
  buffer_.resize(kPiece);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw StoreError(StoreErrorKind::Read, name_, errno);
    }
    consumed_ += static_cast<uint64_t>(n);
    return std::string_view(buffer_.data(), static_cast<size_t>(n));
  }
}

void ByteSource::Rewind() {
  consumed_ = 0;
  if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0) throw StoreError(StoreErrorKind::Read, name_, errno);
}

}  // namespace brevanto::lists
