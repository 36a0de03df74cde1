// Workbook archives through minizip.
#include "tables/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>

#include "files/StoreError.h"
#include "files/ZipLimits.h"
#include "tables/TableError.h"

namespace brevanto::tables {

namespace {
constexpr size_t kPiece = 64 * 1024;
}

ZipReader::ZipReader(const std::string& path, const std::string& what) : path_(path) {
  archive_ = unzOpen64(path.c_str());
  if (!archive_) throw TableError(path, 0, "not " + what + " (the zip archive cannot be read)");
}

ZipReader::~ZipReader() {
  if (archive_) unzClose(archive_);
}

bool ZipReader::Has(const std::string& entry) { return unzLocateFile(archive_, entry.c_str(), 0) == UNZ_OK; }

std::vector<std::string> ZipReader::Entries() {
  std::vector<std::string> names;
  for (int s = unzGoToFirstFile(archive_); s == UNZ_OK; s = unzGoToNextFile(archive_)) {
    char name[1024];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name)
      throw TableError(path_, 0, "the workbook's archive is damaged (an entry's name)");
    names.emplace_back(name);
  }
  return names;
}

void ZipReader::Open(const std::string& entry, EntryUse use) {
  if (unzLocateFile(archive_, entry.c_str(), 0) != UNZ_OK)
    throw TableError(path_, 0, "not an .xlsx workbook (no " + entry + ")");
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    throw TableError(path_, 0, "the workbook's archive is damaged");
  if (use == EntryUse::Whole) {
    if (info.uncompressed_size > kMaxZipEntryBytes)
      throw TableError(path_, 0,
                       entry + " would expand to " + std::to_string(info.uncompressed_size) + " bytes, more than the " +
                           std::to_string(kMaxZipEntryBytes >> 20) + " MiB this program reads");
    if (info.uncompressed_size > kMaxZipExpansion * std::max<ZPOS64_T>(info.compressed_size, 1))
      throw TableError(
          path_, 0,
          entry + " would expand more than " + std::to_string(kMaxZipExpansion) + " times its size (a zip bomb?)");
  }
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    throw TableError(path_, 0, entry + " uses a compression this program does not know");
  if (unzOpenCurrentFile(archive_) != UNZ_OK) throw TableError(path_, 0, "the workbook's archive is damaged");
  left_ = info.uncompressed_size;
  size_ = info.uncompressed_size;
  crc_ = static_cast<uint32_t>(info.crc);
}

std::string_view ZipReader::Read() {
  buffer_.resize(kPiece);
  const int n = unzReadCurrentFile(archive_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
  if (n < 0) throw TableError(path_, 0, "the workbook's archive is damaged (minizip error " + std::to_string(n) + ")");
  // Reading stops at the size the entry claims, so that the claim binds.
  if (static_cast<ZPOS64_T>(n) > left_) throw TableError(path_, 0, "an entry of the workbook is longer than it says");
  left_ -= static_cast<ZPOS64_T>(n);
  return std::string_view(buffer_.data(), static_cast<size_t>(n));
}

void ZipReader::Close() {
  if (unzCloseCurrentFile(archive_) != UNZ_OK) throw TableError(path_, 0, "the workbook's archive is damaged (CRC)");
}

std::string ZipReader::ReadWhole(const std::string& entry) {
  Open(entry, EntryUse::Whole);
  std::string all;
  for (std::string_view piece = Read(); !piece.empty(); piece = Read()) all.append(piece);
  Close();
  return all;
}

double ZipReader::Progress() const {
  return size_ ? 1.0 - static_cast<double>(left_) / static_cast<double>(size_) : 1.0;
}

ZipWriter::ZipWriter(const std::string& path) : path_(path) {
  zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip_) throw StoreError(StoreErrorKind::Create, path, errno);
}

ZipWriter::~ZipWriter() {
  if (zip_) zipClose(zip_, nullptr);
}

void ZipWriter::Check(int status, const char* what) {
  if (status != ZIP_OK)
    throw StoreError(StoreErrorKind::Write, path_, errno, 0,
                     std::string("the archive could not be written (") + what + ")");
}

void ZipWriter::CopyRaw(ZipReader& from, const std::string& entry) {
  void* in = from.Handle();
  if (unzLocateFile(in, entry.c_str(), 0) != UNZ_OK) throw TableError(from.Path(), 0, "no " + entry);
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(in, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    throw TableError(from.Path(), 0, "the archive is damaged");
  int method = 0, level = 0;
  if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) throw TableError(from.Path(), 0, "the archive is damaged");
  zip_fileinfo fi{};
  fi.dosDate = info.dosDate;
  fi.internal_fa = info.internal_fa;
  fi.external_fa = info.external_fa;
  const int zip64 = info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu;
  Check(zipOpenNewFileInZip2_64(zip_, entry.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr, method, level, 1, zip64),
        "an entry");
  std::string buffer(kPiece, '\0');
  ZPOS64_T copied = 0;
  for (;;) {
    const int n = unzReadCurrentFile(in, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) throw TableError(from.Path(), 0, "the archive is damaged (minizip error " + std::to_string(n) + ")");
    if (n == 0) break;
    copied += static_cast<ZPOS64_T>(n);
    if (copied > info.compressed_size) throw TableError(from.Path(), 0, entry + " is longer than the archive says");
    Check(zipWriteInFileInZip(zip_, buffer.data(), static_cast<unsigned>(n)), "an entry");
  }
  unzCloseCurrentFile(in);
  Check(zipCloseFileInZipRaw64(zip_, info.uncompressed_size, info.crc), "an entry");
}

void ZipWriter::Begin(const std::string& entry, bool stored) {
  zip_fileinfo fi{};
  // zlib's fastest level: the sheet of a 300,000-row list (140 MB of XML)
  // deflates in half the time of the default level, for a file about a
  // fifth larger; the deflating was the largest part of filling a workbook.
  Check(zipOpenNewFileInZip2_64(zip_, entry.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                stored ? 0 : Z_BEST_SPEED, 0, stored ? 0 : 1),
        "an entry");
}

void ZipWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
    Check(zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(n)), "an entry");
    bytes.remove_prefix(n);
  }
}

void ZipWriter::End() { Check(zipCloseFileInZip(zip_), "an entry"); }

void ZipWriter::Close() {
  void* z = zip_;
  zip_ = nullptr;
  Check(zipClose(z, nullptr), "its directory");
}

}  // namespace brevanto::tables
