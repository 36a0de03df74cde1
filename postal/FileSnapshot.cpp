// FileSnapshot: a leased read-only mapping that turns into a private copy
// when another process wants to write the file, else the file read whole.
#include "postal/FileSnapshot.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/ScratchBuffer.h"

namespace brevanto {

namespace {

// One entry per live leased mapping. The signal handler reads the table, so
// its entries change only while the lease signal is blocked in the thread
// that receives it (the thread that made the snapshot).
struct Leased {
  bool inUse = false;
  // Open until the snapshot is released, also after the copy, so that its
  // number is never another file's while a read may still use it.
  int fd = -1;
  volatile sig_atomic_t copied = 0;  // the bytes were copied and the lease let go
  void* addr = nullptr;
  size_t length = 0;  // whole pages
};
constexpr int kMaxLeased = 16;
Leased gLeased[kMaxLeased];

int LeaseSignal() { return SIGRTMIN + 7; }

// Copies the mapped pages into private memory and puts the copy in their
// place at the same address, then lets the writer go on.
void CopyOut(Leased& s) {
  void* copy = ::mmap(nullptr, s.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Without memory for the copy the lease stays: the writer waits for the
  // kernel's lease-break time, the longest we can keep the bytes as they are.
  if (copy == MAP_FAILED) return;
  std::memcpy(copy, s.addr, s.length);
  ::mprotect(copy, s.length, PROT_READ);
  if (::mremap(copy, s.length, s.length, MREMAP_MAYMOVE | MREMAP_FIXED, s.addr) == MAP_FAILED) {
    ::munmap(copy, s.length);
    return;
  }
  ::fcntl(s.fd, F_SETLEASE, F_UNLCK);
  s.copied = 1;
}

void OnLeaseBreak(int, siginfo_t* info, void*) {
  const int saved = errno;
  for (Leased& s : gLeased)
    if (s.inUse && !s.copied && s.fd == info->si_fd) CopyOut(s);
  errno = saved;
}

void InstallHandlerOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = OnLeaseBreak;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(LeaseSignal(), &sa, nullptr);
  });
}

// Keeps the lease signal away from this thread while the table changes.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, LeaseSignal());
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// Reads the first `size` bytes of fd through a small buffer; false on a
// read error (errno tells) or a file shorter than `size`.
// Reads exactly n bytes of fd at `offset` into out; false on a read error
// (errno tells) or a file that ends before (EIO).
bool ReadExactly(int fd, char* out, size_t n, size_t offset) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool ReadThrough(int fd, size_t size, const FileSnapshot::Reader& read) {
  struct Lent {
    std::unique_ptr<char[]> buffer = BorrowScratch();
    ~Lent() { ReturnScratch(std::move(buffer)); }
  } lent;
  char* const buffer = lent.buffer.get();
  size_t offset = 0;
  while (offset < size) {
    const size_t want = std::min(kScratchSize, size - offset);
    if (!ReadExactly(fd, buffer, want, offset)) return false;
    read(std::string_view(buffer, want));
    offset += want;
  }
  return true;
}

size_t WholePages(size_t n) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

}  // namespace

FileSnapshot::FileSnapshot(const std::string& path, const Reader& read) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw StoreError(StoreErrorKind::Open, path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    ReadWhole(path, read);  // says what is wrong with it
    return;
  }
  InstallHandlerOnce();
  {
    SignalBlock block;  // a break that comes meanwhile waits until the slot is filled
    int slot = -1;
    for (int i = 0; i < kMaxLeased && slot < 0; ++i)
      if (!gLeased[i].inUse) slot = i;
    f_owner_ex owner{F_OWNER_TID, static_cast<pid_t>(::gettid())};
    if (slot >= 0 && ::fcntl(fd, F_SETSIG, LeaseSignal()) == 0 && ::fcntl(fd, F_SETOWN_EX, &owner) == 0 &&
        ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
      // Under the lease the size can no longer change behind our back.
      if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const size_t size = static_cast<size_t>(st.st_size);
        // Not populated: a search reads the file through ReadAt, and only
        // the pages around its hits are ever touched in the mapping.
        void* addr = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (addr != MAP_FAILED) {
          // The lease signal is blocked: a writer waits until the bytes were
          // read, and then for the copy.
          if (read && !ReadThrough(fd, size, read)) {
            const int err = errno;
            ::munmap(addr, size);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::close(fd);
            throw StoreError(StoreErrorKind::Read, path, err);
          }
          Leased& s = gLeased[slot];
          s.fd = fd;
          s.copied = 0;
          s.addr = addr;
          s.length = WholePages(size);
          s.inUse = true;
          slot_ = slot;
          data_ = static_cast<const char*>(addr);
          size_ = size;
          return;
        }
      }
      ::fcntl(fd, F_SETLEASE, F_UNLCK);
    }
  }
  ::close(fd);
  ReadWhole(path, read);
}

void FileSnapshot::ReadWhole(const std::string& path, const Reader& read) {
  fallback_ = ReadFileBytes(path);
  data_ = fallback_.data();
  size_ = fallback_.size();
  if (read) {
    for (size_t off = 0; off < size_; off += 64 * 1024) read(Bytes().substr(off, 64 * 1024));
  }
}

FileSnapshot::~FileSnapshot() { Release(); }

void FileSnapshot::Release() {
  if (slot_ >= 0) {
    SignalBlock block;
    Leased& s = gLeased[slot_];
    if (!s.copied) ::fcntl(s.fd, F_SETLEASE, F_UNLCK);
    ::close(s.fd);
    ::munmap(s.addr, s.length);
    s.inUse = false;
    s.fd = -1;
    s.copied = 0;
    s.addr = nullptr;
    s.length = 0;
    slot_ = -1;
  }
  fallback_.clear();
  data_ = nullptr;
  size_ = 0;
}

FileSnapshot::FileSnapshot(FileSnapshot&& other) noexcept { *this = std::move(other); }

FileSnapshot& FileSnapshot::operator=(FileSnapshot&& other) noexcept {
  if (this == &other) return *this;
  Release();
  slot_ = other.slot_;
  size_ = other.size_;
  fallback_ = std::move(other.fallback_);
  // A short text moves its bytes with the string.
  data_ = slot_ >= 0 ? other.data_ : fallback_.data();
  other.slot_ = -1;
  other.data_ = nullptr;
  other.size_ = 0;
  return *this;
}

void FileSnapshot::ReadAt(size_t offset, char* out, size_t length) const {
  if (slot_ >= 0 && !gLeased[slot_].copied) {
    const Leased& s = gLeased[slot_];
    const bool read = ReadExactly(s.fd, out, length, offset);
    // A lease break that came before or during the read let a writer go on,
    // so what was read may be new bytes: then the copy's bytes are taken.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (read && !s.copied) return;
  }
  // Copied, read whole, or a read that failed: the bytes in memory are the
  // same.
  std::memcpy(out, data_ + offset, length);
}

bool FileSnapshot::Mapped() const { return slot_ >= 0 && !gLeased[slot_].copied; }

}  // namespace brevanto
