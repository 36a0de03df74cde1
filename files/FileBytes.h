// The bytes of a file read whole, in memory of their own: anonymous memory,
// never a mapping of the file, so that nothing another program does to the
// file afterwards changes or faults them.
#pragma once

#include <cstddef>
#include <string_view>

namespace brevanto {

class FileBytes {
 public:
  FileBytes() = default;
  // Room for `capacity` bytes, none of them used yet. Throws std::bad_alloc.
  explicit FileBytes(size_t capacity);
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  char* Data() { return data_; }
  const char* Data() const { return data_; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  std::string_view View() const { return std::string_view(data_, size_); }

  void SetSize(size_t size) { size_ = size; }
  // Grows the room to at least `capacity`, keeping the bytes. Throws
  // std::bad_alloc.
  void Grow(size_t capacity);

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t mapped_ = 0;
};

}  // namespace brevanto
