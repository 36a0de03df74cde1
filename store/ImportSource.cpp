// Reading an import's input: plain CSV, the zip archive around it (through
// libzip), and the UTF-8 edition converted to CP932.
#include "ImportSource.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <new>

#include "Cp932.h"
#include "StoreError.h"
#include "Text.h"

namespace brevanto {

namespace {

std::string DateOf(time_t when) {
  // An archive keeps local clock time, which libzip turned into a time_t
  // through the local zone; turning it back the same way gives the fields
  // the archive holds, whatever the zone. A file's own time reads as `ls`
  // shows it.
  std::tm tm{};
  if (!localtime_r(&when, &tm)) return std::string();
  char buf[16];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm) != 10) return std::string();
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

std::string ZipMessage(zip_error_t* error) {
  return std::string("the zip archive is damaged or not supported (") + zip_error_strerror(error) + ")";
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Reads the archive's one CSV entry; `bytes` is the whole archive.
TImportSource ReadZipEntry(const std::string& path, const std::string& bytes, const std::function<void()>& pump) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    const std::string why = ZipMessage(&error);
    zip_error_fini(&error);
    throw BadArchive(path, why);
  }
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    zip_source_free(source);
    const std::string why = ZipMessage(&error);
    zip_error_fini(&error);
    throw BadArchive(path, why);
  }
  zip_error_fini(&error);

  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  zip_int64_t csv = -1;
  int csvCount = 0;
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (name && EndsWithCsv(name)) {
      csv = i;
      ++csvCount;
    }
  }
  if (csvCount != 1)
    throw BadArchive(path,
                     "the zip archive holds " + std::to_string(csvCount) + " CSV files; it must hold exactly one");

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(csv), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    throw BadArchive(path, ZipMessage(zip_get_error(archive.get())));
  // The store's lists hold at most 4 GiB; a larger claim is refused before
  // any memory is taken for it.
  if (st.size >= std::numeric_limits<uint32_t>::max()) throw StoreError(StoreErrorKind::TooLarge, path);

  TImportSource out;
  if (st.valid & ZIP_STAT_MTIME) out.Date = DateOf(st.mtime);
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(csv), 0));
  if (!file) throw BadArchive(path, ZipMessage(zip_get_error(archive.get())));
  out.Text.resize(static_cast<size_t>(st.size));
  size_t done = 0;
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    if (pump) pump();
    // One byte past the expected end is asked for, so that an entry longer
    // than its header says is noticed rather than cut.
    char probe;
    char* into = done < out.Text.size() ? &out.Text[done] : &probe;
    const size_t want = done < out.Text.size() ? std::min(kChunk, out.Text.size() - done) : 1;
    const zip_int64_t got = zip_fread(file.get(), into, want);
    if (got < 0) throw BadArchive(path, ZipMessage(zip_file_get_error(file.get())));
    if (got == 0) break;
    if (into == &probe) throw BadArchive(path, "the zip archive's CSV entry is longer than its header says");
    done += static_cast<size_t>(got);
  }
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

TImportSource ReadImportSource(const std::string& path, const std::function<void()>& pump) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw StoreError(StoreErrorKind::Open, path, errno);
  TImportSource source;
  std::string bytes = ReadFileBytes(path);
  if (LooksLikeZip(bytes)) {
    source = ReadZipEntry(path, bytes, pump);
  } else {
    source.Text = std::move(bytes);
    source.Date = DateOf(st.st_mtime);
  }
  ConvertUtf8Edition(path, source);
  return source;
}

}  // namespace brevanto
