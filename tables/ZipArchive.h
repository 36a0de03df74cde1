// The zip archives a workbook is kept in: entries read in pieces under
// limits on what they claim, copied to another archive as they were (their
// compressed bytes untouched), and new entries written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto::tables {

// How an entry is read: a part read whole (workbook.xml, the shared
// strings, styles) must stay within the import's limits on its unpacked
// size; a part parsed as a stream (a sheet) is bounded by what its reader
// keeps, not by its size.
enum class EntryUse { Whole, Stream };

class ZipReader {
 public:
  // Throws TableError ("not an .xlsx workbook" or `what`) when `path` is
  // not a zip archive.
  ZipReader(const std::string& path, const std::string& what = "an .xlsx workbook");
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool Has(const std::string& entry);
  // The entries in archive order.
  std::vector<std::string> Entries();
  // Opens `entry`, checking what it claims. Throws TableError.
  void Open(const std::string& entry, EntryUse use);
  // The next piece of the open entry; empty at its end.
  std::string_view Read();
  // Closes the open entry, checking its CRC at the end. Throws TableError.
  void Close();
  // The whole of a small entry (EntryUse::Whole).
  std::string ReadWhole(const std::string& entry);
  double Progress() const;
  // The CRC-32 and the size the archive gives for the entry opened last.
  uint32_t EntryCrc() const { return crc_; }
  uint64_t EntrySize() const { return size_; }
  const std::string& Path() const { return path_; }
  void* Handle() { return archive_; }

 private:
  std::string path_;
  void* archive_ = nullptr;
  std::string buffer_;
  uint64_t left_ = 0, size_ = 0;
  uint32_t crc_ = 0;
};

class ZipWriter {
 public:
  // Creates `path` (a temporary file of a SafeOutput). Throws StoreError.
  explicit ZipWriter(const std::string& path);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Copies `entry` of `from` with its compressed bytes, date and
  // attributes as they were. Throws TableError, StoreError.
  void CopyRaw(ZipReader& from, const std::string& entry);
  // A new entry, deflated (or stored, for an .ods mimetype).
  void Begin(const std::string& entry, bool stored = false);
  void Write(std::string_view bytes);
  void End();
  // Writes the central directory. Throws StoreError.
  void Close();

 private:
  void Check(int status, const char* what);
  std::string path_;
  void* zip_ = nullptr;
};

}  // namespace brevanto::tables
