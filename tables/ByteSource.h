// The bytes of a table file, read in pieces from a file or taken from
// memory (standard input is read whole first, so that it can be read twice
// like a file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace brevanto::tables {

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

  // From here on (and after Rewind) the content is UTF-16 after a
  // byte-order mark, read as UTF-8 without the mark (a half surrogate or
  // an odd byte at the end as U+FFFD). Size and Consumed stay in the
  // file's bytes.
  void DecodeUtf16(bool bigEndian);
  // The content's UTF-16 byte order, when DecodeUtf16 was called.
  bool Utf16() const { return utf16_ != 0; }
  bool Utf16BigEndian() const { return utf16_ == 2; }

  ByteSource(ByteSource&& other) noexcept;
  ByteSource& operator=(ByteSource&& other) noexcept;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ~ByteSource();

  // The next piece of the content; empty at the end. Valid until the next call.
  std::string_view Read();
  // True when `firstBytes` begin with a UTF-16 byte-order mark; `bigEndian` says which.
  static bool HasUtf16Mark(std::string_view firstBytes, bool& bigEndian);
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
  int utf16_ = 0;             // 1 little-endian, 2 big-endian
  std::string decoded_;       // the last piece, as UTF-8
  std::string carried_;       // bytes of a character split between pieces
  bool markSkipped_ = false;

  std::string_view ReadRaw();
  std::string_view Decode(std::string_view raw);
};

}  // namespace brevanto::tables
