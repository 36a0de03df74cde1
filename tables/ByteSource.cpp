// Reading a table file's bytes.
#include "tables/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/StoreError.h"

namespace brevanto::tables {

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
    utf16_ = o.utf16_;
    decoded_ = std::move(o.decoded_);
    carried_ = std::move(o.carried_);
    markSkipped_ = o.markSkipped_;
  }
  return *this;
}

ByteSource::~ByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool ByteSource::HasUtf16Mark(std::string_view b, bool& bigEndian) {
  if (b.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(b[0]), b1 = static_cast<unsigned char>(b[1]);
  bigEndian = b0 == 0xFE && b1 == 0xFF;
  return bigEndian || (b0 == 0xFF && b1 == 0xFE);
}

void ByteSource::DecodeUtf16(bool bigEndian) {
  utf16_ = bigEndian ? 2 : 1;
  Rewind();
}

std::string_view ByteSource::Read() {
  if (!utf16_) return ReadRaw();
  // An empty piece only at the end: a piece of one odd byte decodes to nothing.
  for (;;) {
    const std::string_view raw = ReadRaw();
    const std::string_view text = Decode(raw);
    if (!text.empty() || raw.empty()) return text;
  }
}

std::string_view ByteSource::Decode(std::string_view raw) {
  decoded_.clear();
  std::string bytes = carried_;
  carried_.clear();
  bytes.append(raw);
  size_t i = 0;
  if (!markSkipped_ && bytes.size() >= 2) {
    markSkipped_ = true;
    i = 2;
  }
  auto unit = [&](size_t at) {
    const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return utf16_ == 2 ? static_cast<unsigned>(a << 8 | b) : static_cast<unsigned>(b << 8 | a);
  };
  auto put = [&](unsigned u) {
    if (u < 0x80) {
      decoded_ += static_cast<char>(u);
    } else if (u < 0x800) {
      decoded_ += static_cast<char>(0xC0 | (u >> 6));
      decoded_ += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      decoded_ += static_cast<char>(0xE0 | (u >> 12));
      decoded_ += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      decoded_ += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      decoded_ += static_cast<char>(0xF0 | (u >> 18));
      decoded_ += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      decoded_ += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      decoded_ += static_cast<char>(0x80 | (u & 0x3F));
    }
  };
  const bool end = raw.empty();
  while (i + 1 < bytes.size()) {
    const unsigned u = unit(i);
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 3 >= bytes.size() && !end) break;  // its pair is in the next piece
      const unsigned low = i + 3 < bytes.size() ? unit(i + 2) : 0;
      if (low >= 0xDC00 && low < 0xE000) {
        put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 4;
        continue;
      }
      put(0xFFFD);
    } else {
      put(u >= 0xDC00 && u < 0xE000 ? 0xFFFD : u);
    }
    i += 2;
  }
  carried_ = bytes.substr(i);
  if (end && !carried_.empty()) {
    put(0xFFFD);
    carried_.clear();
  }
  return decoded_;
}

std::string_view ByteSource::ReadRaw() {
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
  carried_.clear();
  markSkipped_ = false;
  if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0) throw StoreError(StoreErrorKind::Read, name_, errno);
}

}  // namespace brevanto::tables
