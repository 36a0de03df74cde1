// Writing and reading the readings files.
#include "postal/reading/ReadingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <unordered_map>

#include "files/AtomicSave.h"
#include "postal/reading/ReadingKeys.h"
#include "text/Cp932.h"
#include "text/FindBytes.h"

namespace brevanto {

namespace {

constexpr std::string_view kMagic = "BREVANTO-READINGS 2";
constexpr size_t kMaxHeader = 256;
constexpr unsigned char kEscape = 0xFF;

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The romaji keys of an area's readings: its parts' keys run together; the
// prefectures and cities repeat, so each of them is keyed once.
void AppendAreaRomaji(std::string_view reading, std::unordered_map<std::string_view, std::string>& parts,
                      std::string& out) {
  for (size_t start = 0, n = 0; start <= reading.size(); ++n) {
    const size_t end = std::min(reading.find(' ', start), reading.size());
    const std::string_view part = reading.substr(start, end - start);
    if (n >= 2) {
      out += RomajiKeyOfReading(part, false);
    } else {
      auto it = parts.find(part);
      if (it == parts.end()) it = parts.emplace(part, RomajiKeyOfReading(part, false)).first;
      out += it->second;
    }
    start = end + 1;
  }
}

// Reads exactly `size` bytes at `offset`; false on an error or a short file.
bool ReadAt(int fd, char* to, uint64_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    size -= static_cast<uint64_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

bool ParseNumber(std::string_view text, uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string PackWritten(std::string_view reading) {
  std::string out;
  out.reserve(reading.size());
  for (size_t i = 0; i < reading.size();) {
    const auto b = static_cast<unsigned char>(reading[i]);
    const size_t n = IsLead(b) && i + 1 < reading.size() ? 2 : 1;
    if (n == 2 && b == 0x83 && static_cast<unsigned char>(reading[i + 1]) >= 0x40 &&
        static_cast<unsigned char>(reading[i + 1]) <= 0x96 && reading[i + 1] != '\x7F') {
      // Katakana ァ to ヶ (0x8340 to 0x8396 but 0x837F): U+30A1 to U+30F6,
      // one byte each as in the kana key.
      const auto t = static_cast<unsigned char>(reading[i + 1]);
      out.push_back(static_cast<char>(0x81 + (t - 0x40) - (t > 0x7F ? 1 : 0)));
    } else if (n == 2 && b == 0x81 && reading[i + 1] == '\x5B') {
      out.push_back(static_cast<char>(0x80 + (0x30FC - 0x30A0)));  // ー
    } else if (n == 1 && b >= 0x20 && b < 0x7F) {
      out.push_back(static_cast<char>(b));
    } else if (b >= 0x20) {  // anything else as it is, behind the escape; control bytes never stand in a reading
      out.push_back(static_cast<char>(kEscape));
      out.append(reading.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string UnpackWritten(std::string_view packed) {
  std::u16string kana;
  std::string out;
  auto flush = [&] {
    out += Utf16ToCp932(kana);
    kana.clear();
  };
  for (size_t i = 0; i < packed.size(); ++i) {
    const auto b = static_cast<unsigned char>(packed[i]);
    if (b == kEscape) {
      flush();
      if (i + 1 >= packed.size()) break;
      const size_t n = IsLead(static_cast<unsigned char>(packed[i + 1])) && i + 2 < packed.size() ? 2 : 1;
      out.append(packed.substr(i + 1, n));
      i += n;
    } else if (b >= 0x81 && b <= 0xDC) {
      kana.push_back(static_cast<char16_t>(0x30A0 + (b - 0x80)));
    } else if (b < 0x80) {
      flush();
      out.push_back(static_cast<char>(b));
    }
  }
  flush();
  return out;
}

uint64_t PlausibleReadingsSize(uint64_t dataBytes) { return 8 * dataBytes + 64 * 1024; }

void SaveReadings(const std::string& path, const std::vector<std::string>& readings, bool area,
                  const DataFingerprint& fingerprint) {
  std::string sections[3];
  size_t bytes = 0;
  for (const auto& r : readings) bytes += r.size() + 1;
  sections[0].reserve(bytes);
  sections[1].reserve(bytes);
  sections[2].reserve(bytes);
  std::unordered_map<std::string_view, std::string> parts;
  for (const auto& r : readings) {
    sections[0] += PackWritten(r);
    sections[0].push_back('\n');
    sections[1] += PackedKanaKey(r);
    sections[1].push_back('\n');
    if (area) AppendAreaRomaji(r, parts, sections[2]);
    else sections[2] += RomajiKeyOfReading(r, false);
    sections[2].push_back('\n');
  }
  std::string file(kMagic);
  file += '\n';
  file += FingerprintText(fingerprint);
  file += '\n';
  file += std::to_string(readings.size()) + ' ' + std::to_string(sections[0].size()) + ' ' +
          std::to_string(sections[1].size()) + ' ' + std::to_string(sections[2].size()) + '\n';
  file.reserve(file.size() + sections[0].size() + sections[1].size() + sections[2].size());
  for (auto& s : sections) {
    file += s;
    s = std::string();
  }
  SaveFileAtomically(path, file);
}

TReadings::~TReadings() { Close(); }

void TReadings::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (auto& s : sections_) s = FileBytes();
  for (auto& l : lineStarts_) l = std::vector<uint32_t>();
  std::fill(std::begin(loaded_), std::end(loaded_), false);
  records_ = 0;
}

bool TReadings::Open(const std::string& path, uint64_t maxBytes) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  fileSize_ = static_cast<uint64_t>(st.st_size);
  return true;
}

bool TReadings::Check(const DataFingerprint& fingerprint, size_t records) {
  if (fd_ < 0) return false;
  char header[kMaxHeader];
  const uint64_t want = std::min<uint64_t>(kMaxHeader, fileSize_);
  bool ok = records > 0 && ReadAt(fd_, header, want, 0);
  const std::string_view text(header, ok ? want : 0);
  // Three lines: the form, the fingerprint, the counts.
  size_t lineStart[4] = {0, 0, 0, 0};
  for (size_t n = 1; ok && n <= 3; ++n) {
    const size_t end = text.find('\n', lineStart[n - 1]);
    ok = end != std::string_view::npos;
    if (ok) lineStart[n] = end + 1;
  }
  auto line = [&](size_t n) { return text.substr(lineStart[n], lineStart[n + 1] - lineStart[n] - 1); };
  ok = ok && line(0) == kMagic;
  const auto written = ok ? ParseFingerprint(line(1)) : std::nullopt;
  ok = ok && written && *written == fingerprint;
  uint64_t counts[4] = {0, 0, 0, 0};
  if (ok) {
    const std::string_view c = line(2);
    size_t from = 0;
    for (size_t i = 0; ok && i < 4; ++i) {
      const size_t blank = std::min(c.find(' ', from), c.size());
      ok = ParseNumber(c.substr(from, blank - from), counts[i]) && (i == 3) == (blank == c.size());
      from = blank + 1;
    }
  }
  // Every section holds a line for each record: at least its line end.
  ok = ok && counts[0] == records;
  uint64_t start = lineStart[3];
  for (size_t s = 0; ok && s < 3; ++s) {
    ok = counts[s + 1] >= records && counts[s + 1] <= fileSize_;
    sectionStart_[s] = start;
    sectionSize_[s] = counts[s + 1];
    start += counts[s + 1];
  }
  ok = ok && start == fileSize_;
  if (!ok) {
    Close();
    return false;
  }
  records_ = records;
  return true;
}

bool TReadings::Load(Section section) {
  if (fd_ < 0) return false;
  if (loaded_[section]) return true;
  bool ok = false;
  try {
    FileBytes bytes(sectionSize_[section]);
    ok = ReadAt(fd_, bytes.Data(), sectionSize_[section], sectionStart_[section]);
    if (ok) {
      bytes.SetSize(sectionSize_[section]);
      const std::string_view text = bytes.View();
      // Its lines are counted as they are searched (never more than the
      // records: Find and Line stop there), not here.
      ok = !text.empty() && text.back() == '\n';
    }
    if (ok) sections_[section] = std::move(bytes);
  } catch (const std::bad_alloc&) {
    ok = false;  // too little memory for the readings: the text alone is searched
  }
  if (!ok) {
    Close();
    return false;
  }
  loaded_[section] = true;
  return true;
}

void TReadings::Find(Section section, const std::vector<std::string>& keys, std::vector<uint32_t>& records) const {
  if (!loaded_[section]) return;
  const std::string_view text = sections_[section].View();
  const size_t before = records.size();
  for (const auto& key : keys) {
    if (key.empty() || key.find('\n') != std::string::npos) continue;
    const size_t first = records.size();
    // A key holds no line end, so a hit lies within one line; which line is
    // counted on from the previous hit, once over the section at most.
    size_t line = 0, counted = 0;
    for (size_t from = 0; from < text.size();) {
      const size_t found = FindBytes(text.substr(from), key);
      if (found == std::string_view::npos) break;
      const size_t pos = from + found;
      line += CountByte(text.substr(counted, pos - counted), '\n');
      if (line >= records_) break;  // a file with more lines than it said
      records.push_back(static_cast<uint32_t>(line));
      const size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) break;
      from = counted = end + 1;
      ++line;
    }
    if (first != before) std::inplace_merge(records.begin() + static_cast<std::ptrdiff_t>(before),
                                            records.begin() + static_cast<std::ptrdiff_t>(first), records.end());
  }
  records.erase(std::unique(records.begin() + static_cast<std::ptrdiff_t>(before), records.end()), records.end());
}

std::string_view TReadings::Line(Section section, size_t record) {
  if (!loaded_[section] || record >= records_) return {};
  const std::string_view text = sections_[section].View();
  std::vector<uint32_t>& starts = lineStarts_[section];
  if (starts.empty()) {
    starts.reserve(records_ + 1);
    starts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts.push_back(static_cast<uint32_t>(i + 1));
  }
  if (starts.size() != records_ + 1) return {};  // not a line a record
  return text.substr(starts[record], starts[record + 1] - starts[record] - 1);
}

}  // namespace brevanto
