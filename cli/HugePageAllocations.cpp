// Large blocks of this program's memory on huge pages.
//
// The first touch of every fresh page of memory costs a page fault, and on
// a virtual machine a fault costs more than a search reads in that time: a
// search whose results fill 300 KiB paid for 75 of them, as much as all the
// rest of its work. Blocks of 1 MiB and more (a search's result list, which
// reserves room for every record at once and touches only what it fills;
// the files an import reads) are therefore mapped on their own, aligned to
// 2 MiB and marked for transparent huge pages, so that each 2 MiB costs one
// fault. Smaller blocks come from malloc as usual. Where the kernel gives
// no huge pages the blocks are ordinary mappings.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kHugePage = 2u << 20;
constexpr size_t kLarge = 1u << 20;

struct Block {
  void* start = nullptr;
  size_t length = 0;
};

// The live large blocks; a block that finds no free entry is an ordinary
// malloc one.
constexpr int kBlocks = 32;
Block gBlocks[kBlocks];
std::mutex gLock;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

void* MapLarge(size_t size) {
  const size_t length = RoundUp(size, kHugePage);
  std::lock_guard<std::mutex> hold(gLock);
  Block* entry = nullptr;
  for (Block& b : gBlocks)
    if (!b.start) {
      entry = &b;
      break;
    }
  if (!entry) return nullptr;
  // Mapped with room to move the start to a 2 MiB boundary; the rest is
  // given back.
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = RoundUp(base, kHugePage);
  if (aligned > base) ::munmap(raw, aligned - base);
  const uintptr_t end = aligned + length;
  if (base + length + kHugePage > end) ::munmap(reinterpret_cast<void*>(end), base + length + kHugePage - end);
  void* start = reinterpret_cast<void*>(aligned);
  ::madvise(start, length, MADV_HUGEPAGE);
  *entry = Block{start, length};
  return start;
}

// True when p was a large block (now unmapped). Every large block starts
// on a 2 MiB boundary, so any other pointer is told apart without the lock.
bool UnmapLarge(void* p) {
  if (reinterpret_cast<uintptr_t>(p) % kHugePage != 0) return false;
  std::lock_guard<std::mutex> hold(gLock);
  for (Block& b : gBlocks)
    if (b.start == p) {
      ::munmap(b.start, b.length);
      b = Block{};
      return true;
    }
  return false;
}

void* Allocate(size_t size) {
  if (size >= kLarge)
    if (void* p = MapLarge(size)) return p;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void Release(void* p) {
  if (p && !UnmapLarge(p)) std::free(p);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
