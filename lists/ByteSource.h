// The bytes of a table file, read in pieces from a file or taken from
// memory (standard input is read whole first, so that it can be read twice
// like a file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace brevanto::lists {

class ByteSource {
 public:
  // Opens `path` for reading. Throws StoreError naming it when it cannot be
  // opened, or is a folder, a FIFO or a device.
  static ByteSource File(const std::string& path);
  // `bytes` as the content, `name` for messages.
  static ByteSource Memory(std::string bytes, std::string name);
  // Reads file descriptor 0 to its end. Throws StoreError.
  static ByteSource StandardInput();
  // Another reader of the same bytes, from the first, for a source taken
  // from memory (standard input): the bytes are held once.
  ByteSource Again() const;

  ByteSource(ByteSource&& other) noexcept;
  ByteSource& operator=(ByteSource&& other) noexcept;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  // The next piece of the content; empty at the end. Valid until the next call.
  std::string_view Read();
  // Back to the first byte.
  void Rewind();

  const std::string& Name() const { return name_; }
  uint64_t Size() const { return size_; }
  uint64_t Consumed() const { return consumed_; }

 private:
  ByteSource() = default;

  std::string name_;
  int fd_ = -1;
  std::shared_ptr<const std::string> memory_;  // the content, when not read from a file
  std::string buffer_;
  uint64_t size_ = 0;
  uint64_t consumed_ = 0;
};

}  // namespace brevanto::lists
