// Reading files whole.
#include "files/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "files/StoreError.h"

namespace brevanto {

namespace {

StoreError FileError(StoreErrorKind kind, const std::string& path, int err) { return StoreError(kind, path, err); }

}  // namespace

namespace {

FileBytes ReadRegular(const std::string& path, size_t pieceSize,
                      const std::function<void(std::string_view piece)>& onPiece, uint64_t maxSize) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; what is opened
  // is then checked before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(StoreErrorKind::Open, path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw FileError(StoreErrorKind::Open, path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw StoreError(StoreErrorKind::NotRegularFile, path);
  }
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    throw StoreError(StoreErrorKind::TooLarge, path);
  }
  try {
    // One byte more than the size, so that the end is seen without growing
    // the room; a file that grew since fstat is read on to its end.
    FileBytes bytes(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    size_t pieceStart = 0;
    for (;;) {
      if (done > maxSize) throw StoreError(StoreErrorKind::TooLarge, path);
      if (done == bytes.Capacity()) bytes.Grow(bytes.Capacity() * 2);
      const size_t want = std::min(bytes.Capacity(), pieceStart + pieceSize) - done;
      const ssize_t got = ::read(fd, bytes.Data() + done, want);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw FileError(StoreErrorKind::Read, path, errno);
      }
      done += static_cast<size_t>(got);
      if (got == 0 || done == pieceStart + pieceSize) {
        if (done > pieceStart && onPiece) onPiece(std::string_view(bytes.Data() + pieceStart, done - pieceStart));
        pieceStart = done;
      }
      if (got == 0) break;
    }
    bytes.SetSize(done);
    ::close(fd);
    return bytes;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace

FileBytes ReadRegularFile(const std::string& path, size_t pieceSize,
                          const std::function<void(std::string_view piece)>& onPiece) {
  return ReadRegular(path, pieceSize, onPiece, std::numeric_limits<uint64_t>::max());
}

FileBytes ReadRegularFileAtMost(const std::string& path, uint64_t maxSize) {
  return ReadRegular(path, std::numeric_limits<size_t>::max() / 2, {}, maxSize);  // one piece
}

std::string ReadFileBytes(const std::string& path, uint64_t maxBytes) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer: what is opened
  // is checked before a byte is read, and anything but a regular file is
  // refused at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw FileError(StoreErrorKind::Open, path, errno);
  std::string data;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw FileError(StoreErrorKind::Open, path, err);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw FileError(StoreErrorKind::Read, path, EISDIR);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw StoreError(StoreErrorKind::NotRegularFile, path);
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    throw StoreError(StoreErrorKind::TooLarge, path);
  }
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    // Read straight into the string once its size is known; the chunk buffer
    // covers files whose size stat does not tell (pipes, /proc).
    if (data.capacity() > data.size()) {
      const size_t old = data.size();
      data.resize(data.capacity());
      const ssize_t got = ::read(fd, data.data() + old, data.size() - old);
      if (got < 0) {
        const int err = errno;
        if (err == EINTR) {
          data.resize(old);
          continue;
        }
        ::close(fd);
        throw FileError(StoreErrorKind::Read, path, err);
      }
      data.resize(old + static_cast<size_t>(got));
      if (got == 0) break;
      continue;
    }
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      ::close(fd);
      throw FileError(StoreErrorKind::Read, path, err);
    }
    if (got == 0) break;
    data.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return data;
}

void cp932::RefuseFileTooLargeForList(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<uint64_t>(st.st_size) >= cp932::kMaxListBytes)
    throw StoreError(StoreErrorKind::TooLarge, path);
}

void cp932::LoadLines(TStringList& list, const std::string& path) {
  RefuseFileTooLargeForList(path);
  list.AssignText(ReadFileBytes(path));
}

bool FileFound(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace brevanto
