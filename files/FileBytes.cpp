// Memory for a file's bytes. A data file of some megabytes is read into
// memory that nothing has touched yet, so each of its pages costs a page
// fault on the first write; where the system offers transparent huge pages,
// a large buffer asks for them and takes one fault per 2 MiB instead of one
// per 4 KiB (bench/README.md has what that saves a search).
#include "files/FileBytes.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace brevanto {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

FileBytes::FileBytes(size_t capacity) {
  if (capacity == 0) return;
  // Huge pages need a 2 MiB boundary: map one more huge page than needed
  // and start at the boundary inside it.
  const bool huge = capacity >= kHugePage / 2;
  const size_t length = huge ? RoundUp(capacity, kHugePage) + kHugePage : RoundUp(capacity, 4096);
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(p);
  mapped_ = length;
  if (huge) {
    const uintptr_t aligned = RoundUp(reinterpret_cast<uintptr_t>(p), kHugePage);
    const size_t head = aligned - reinterpret_cast<uintptr_t>(p);
    // Give back the parts before and after the aligned room.
    if (head > 0) ::munmap(p, head);
    const size_t used = RoundUp(capacity, kHugePage);
    if (length - head > used) ::munmap(reinterpret_cast<char*>(aligned) + used, length - head - used);
    start = reinterpret_cast<char*>(aligned);
    mapped_ = used;
    ::madvise(start, used, MADV_HUGEPAGE);  // only advice: without it the pages are ordinary
  }
  data_ = start;
  capacity_ = mapped_;
}

FileBytes::~FileBytes() {
  if (data_) ::munmap(data_, mapped_);
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    FileBytes gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void FileBytes::Grow(size_t capacity) {
  if (capacity <= capacity_) return;
  FileBytes larger(capacity);
  if (size_ > 0) std::memcpy(larger.data_, data_, size_);
  larger.size_ = size_;
  *this = std::move(larger);
}

}  // namespace brevanto
