// Reading an import's input: plain CSV, the zip archive around it (through
// minizip), and the UTF-8 edition converted to CP932.
#include "postal/import/ImportSource.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>

#include "files/FileReading.h"
#include "files/StoreError.h"
#include "text/Cp932.h"
#include "text/StringList.h"

namespace brevanto {

namespace {

// A file's own modification time, as `ls` shows it.
std::string DateOf(time_t when) {
  std::tm tm{};
  if (!localtime_r(&when, &tm)) return std::string();
  char buf[16];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm) != 10) return std::string();
  return buf;
}

// An archive entry's time: the archive keeps the fields of a local clock
// time, which are the date as it stands.
std::string DateOf(const tm_unz& t) {
  if (t.tm_year < 1980 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) return std::string();
  char buf[40];  // room for any uInt, so the compiler sees nothing cut
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", t.tm_year, t.tm_mon + 1, t.tm_mday);
  return buf;
}

bool EndsWithCsv(const char* name) {
  const std::string n(name);
  if (n.size() < 4) return false;
  std::string ext = n.substr(n.size() - 4);
  for (auto& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext == ".csv";
}

StoreError BadArchive(const std::string& path, const std::string& why) {
  return StoreError(StoreErrorKind::BadFile, path, 0, 0, why);
}

std::string ZipMessage(int code) {
  return "the zip archive is damaged or not supported (minizip error " + std::to_string(code) + ")";
}

// The archive's bytes, already in memory, as the file minizip reads: it
// asks to open, read, seek and tell, and nothing is written to disk.
struct MemoryFile {
  const std::string* bytes;
  ZPOS64_T at = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* f = static_cast<MemoryFile*>(stream);
  const ZPOS64_T left = f->at < f->bytes->size() ? f->bytes->size() - f->at : 0;
  const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
  std::memcpy(buf, f->bytes->data() + f->at, n);
  f->at += n;
  return n;
}
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->at; }
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<MemoryFile*>(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = f->at;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = f->bytes->size();
  if (base + offset > f->bytes->size()) return -1;
  f->at = base + offset;
  return 0;
}
int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

struct UnzCloser {
  void operator()(void* z) const { unzClose(z); }
};

// Reads the archive's one CSV entry; `bytes` is the whole archive.
TImportSource ReadZipEntry(const std::string& path, const std::string& bytes, const std::function<void()>& progress) {
  MemoryFile memory{&bytes};
  zlib_filefunc64_def io{};
  io.zopen64_file = MemoryOpen;
  io.zread_file = MemoryRead;
  io.zwrite_file = MemoryWrite;
  io.ztell64_file = MemoryTell;
  io.zseek64_file = MemorySeek;
  io.zclose_file = MemoryClose;
  io.zerror_file = MemoryError;
  io.opaque = &memory;
  std::unique_ptr<void, UnzCloser> archive(unzOpen2_64(path.c_str(), &io));
  if (!archive) throw BadArchive(path, ZipMessage(UNZ_BADZIPFILE));

  // Finds the one CSV entry, and leaves it the current one.
  int csvCount = 0;
  unz64_file_pos csvPos{};
  char name[1024];
  unz_file_info64 info{};
  for (int err = unzGoToFirstFile(archive.get()); err != UNZ_END_OF_LIST_OF_FILE;
       err = unzGoToNextFile(archive.get())) {
    if (err != UNZ_OK) throw BadArchive(path, ZipMessage(err));
    const int got = unzGetCurrentFileInfo64(archive.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (got != UNZ_OK) throw BadArchive(path, ZipMessage(got));
    if (EndsWithCsv(name)) {
      ++csvCount;
      unzGetFilePos64(archive.get(), &csvPos);
    }
  }
  if (csvCount != 1)
    throw BadArchive(path,
                     "the zip archive holds " + std::to_string(csvCount) + " CSV files; it must hold exactly one");
  int err = unzGoToFilePos64(archive.get(), &csvPos);
  if (err == UNZ_OK) err = unzGetCurrentFileInfo64(archive.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0);
  if (err != UNZ_OK) throw BadArchive(path, ZipMessage(err));
  // Refused on the sizes the archive claims, before any memory is taken for
  // the entry; reading stops at the claimed size, so the claim binds.
  if (info.uncompressed_size > kMaxZipEntryBytes)
    throw BadArchive(path, "the zip archive's CSV entry would expand to " + std::to_string(info.uncompressed_size) +
                               " bytes, more than the " + std::to_string(kMaxZipEntryBytes >> 20) +
                               " MiB a postal code file can be");
  if (info.uncompressed_size > kMaxZipExpansion * info.compressed_size)
    throw BadArchive(path, "the zip archive's CSV entry would expand " +
                               std::to_string(info.uncompressed_size / std::max<ZPOS64_T>(info.compressed_size, 1)) +
                               " times its size, more than the " + std::to_string(kMaxZipExpansion) +
                               " times a postal code file can");
  // Stored and deflated are what the postal service uses; anything else
  // would be read as it is, not decompressed.
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    throw BadArchive(path, "the zip archive's CSV entry uses a compression this program does not know (method " +
                               std::to_string(info.compression_method) + ")");

  TImportSource out;
  out.Date = DateOf(info.tmu_date);
  if ((err = unzOpenCurrentFile(archive.get())) != UNZ_OK) throw BadArchive(path, ZipMessage(err));
  out.Text.resize(static_cast<size_t>(info.uncompressed_size));
  size_t done = 0;
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    if (progress) progress();
    // One byte past the expected end is asked for, so that an entry longer
    // than its header says is noticed rather than cut.
    char probe;
    char* into = done < out.Text.size() ? &out.Text[done] : &probe;
    const size_t want = done < out.Text.size() ? std::min(kChunk, out.Text.size() - done) : 1;
    const int got = unzReadCurrentFile(archive.get(), into, static_cast<unsigned>(want));
    if (got < 0) {
      unzCloseCurrentFile(archive.get());
      throw BadArchive(path, ZipMessage(got));
    }
    if (got == 0) break;
    if (into == &probe) {
      unzCloseCurrentFile(archive.get());
      throw BadArchive(path, "the zip archive's CSV entry is longer than its header says");
    }
    done += static_cast<size_t>(got);
  }
  // Closing checks the entry's CRC.
  if ((err = unzCloseCurrentFile(archive.get())) != UNZ_OK) throw BadArchive(path, ZipMessage(err));
  if (done != out.Text.size()) throw BadArchive(path, "the zip archive's CSV entry is shorter than its header says");
  return out;
}

// The line (from 1) that holds byte `offset`, by the line rules of
// SplitLines: CR LF, a lone CR and a lone LF each end a line.
size_t LineAt(const std::string& text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

bool HasNonAscii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

void ConvertUtf8Edition(const std::string& path, TImportSource& source) {
  static const std::string kBom = "\xEF\xBB\xBF";
  const bool bom = source.Text.compare(0, kBom.size(), kBom) == 0;
  const std::string_view body = bom ? std::string_view(source.Text).substr(kBom.size()) : source.Text;
  if (!bom && !(HasNonAscii(source.Text) && IsUtf8(body))) return;  // CP932 (or ASCII, the same in both)
  std::string cp932;
  const size_t bad = Utf8ToCp932Exact(body, cp932);
  if (bad != std::string_view::npos) {
    // The character itself, in UTF-8, so the message shows it.
    size_t end = bad + 1;
    while (end < body.size() && end - bad < 4 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) ++end;
    throw StoreError(
        StoreErrorKind::BadLine, path, 0, LineAt(source.Text, bad + (bom ? kBom.size() : 0)),
        "the UTF-8 text holds \"" + std::string(body.substr(bad, end - bad)) + "\", which CP932 cannot hold");
  }
  source.Text = std::move(cp932);
}

}  // namespace

bool LooksLikeZip(const std::string& bytes) {
  // A local file header, the end record of an empty archive, or the marker
  // that begins a split one.
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
         ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6) || (bytes[2] == 7 && bytes[3] == 8));
}

TImportSource ReadImportSource(const std::string& path, const std::function<void()>& progress) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw StoreError(StoreErrorKind::Open, path, errno);
  TImportSource source;
  std::string bytes = ReadFileBytes(path);
  if (LooksLikeZip(bytes)) {
    source = ReadZipEntry(path, bytes, progress);
  } else {
    source.Text = std::move(bytes);
    source.Date = DateOf(st.st_mtime);
  }
  ConvertUtf8Edition(path, source);
  return source;
}

}  // namespace brevanto
