// The bytes of a file as they were when it was opened, for as long as the
// snapshot lives, whatever happens to the file afterwards.
//
// Copying a data file into fresh memory costs far more than reading it:
// every new page is a fault, and on a virtual machine a slow one. So the
// file is mapped read-only from the page cache instead (a private mapping,
// which still shows what others write to the file) and held under a read
// lease. A mapping alone would show later writes to the file
// and fault on a truncated one; the lease makes the kernel tell us before
// any process (this one too) may open the file for writing or truncate it, and hold
// that process back until we let go. At that signal the mapped bytes are
// copied into private memory at the same address, and only then is the
// lease released: readers never see a change and never fault. A file
// replaced by a rename (as the import does it) keeps the old bytes mapped
// without any of this, since the mapping holds the old file.
//
// The lease signal (SIGRTMIN + 7) goes to the thread that made the
// snapshot, which must stay the one that uses and releases it, as the store
// lives on one thread.
//
// Where no lease can be had (a file of another user, a file some process
// already has open for writing, a file system without leases), the file is
// read whole into private memory at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace brevanto {

class FileSnapshot {
 public:
  // Hands the snapshot's bytes, in order, to `read` (in pieces of whole
  // 64 KiB, the last one shorter), through a small buffer rather than the
  // mapping, while no other process can change them. Throws StoreError
  // (Open, Read) naming `path`.
  using Reader = std::function<void(std::string_view piece)>;
  FileSnapshot() = default;
  explicit FileSnapshot(const std::string& path, const Reader& read = {});
  ~FileSnapshot();
  FileSnapshot(FileSnapshot&& other) noexcept;
  FileSnapshot& operator=(FileSnapshot&& other) noexcept;
  FileSnapshot(const FileSnapshot&) = delete;
  FileSnapshot& operator=(const FileSnapshot&) = delete;

  std::string_view Bytes() const { return std::string_view(data_, size_); }
  // True while the bytes are the file's own pages under a lease (false once
  // they were copied, and for a file read whole).
  bool Mapped() const;
  // True when the bytes were mapped from the file under a lease, whether
  // or not they were copied since. Such bytes are best read in bulk with
  // ReadAt: reading the mapping itself costs a page-table walk per page,
  // which on a virtual machine is several times the cost of copying the
  // page through the kernel into a buffer that stays in the cache.
  bool FromLeasedFile() const { return slot_ >= 0; }
  // Copies Bytes().substr(offset, length) into `out`: read from the file
  // while the lease holds (the same bytes), else from memory. `offset` and
  // `length` must lie within the bytes.
  void ReadAt(size_t offset, char* out, size_t length) const;

 private:
  void Release();
  void ReadWhole(const std::string& path, const Reader& read);

  const char* data_ = nullptr;
  size_t size_ = 0;
  int slot_ = -1;         // in the table of leased mappings, or -1
  std::string fallback_;  // the bytes, when the file was read whole
};

}  // namespace brevanto
