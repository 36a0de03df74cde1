// Writing and reading the readings files.
#include "postal/reading/ReadingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>

#include "files/AtomicSave.h"
#include "postal/reading/ReadingKeys.h"
#include "text/Cp932.h"
#include "text/FindBytes.h"

namespace brevanto {

namespace {

// Form 3 added the CRCs; a file of form 2 is left unused (reading search
// off) until the next import writes the data anew.
constexpr std::string_view kMagic = "BREVANTO-READINGS 3";
constexpr size_t kMaxHeader = 512;
constexpr unsigned char kEscape = 0xFF;
// The sections in the order they stand in the file: those a search of
// one key needs stand together (kana keys and the places of the records;
// those and the romaji keys), so that it reads one run of bytes.
constexpr int kOrder[7] = {1, 4, 6, 5, 2, 3, 0};

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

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

namespace {

// An area reading's place (prefecture and city) and town: what comes after
// its second space is the town.
std::pair<std::string_view, std::string_view> PlaceAndTown(std::string_view reading) {
  const size_t first = reading.find(' ');
  const size_t second = first == std::string_view::npos ? first : reading.find(' ', first + 1);
  if (second == std::string_view::npos) return {reading, std::string_view()};
  return {reading.substr(0, second), reading.substr(second + 1)};
}

void AddLine(std::string& section, std::string_view line) {
  section += line;
  section.push_back('\n');
}

}  // namespace

void SaveReadings(const std::string& path, const std::vector<std::string>& readings, bool area,
                  const DataFingerprint& fingerprint) {
  std::string sections[7];
  size_t bytes = 0;
  for (const auto& r : readings) bytes += r.size() + 1;
  for (int i = 0; i < 3; ++i) sections[i].reserve(bytes);
  // The places, numbered in the order they first come; two bytes a record
  // hold the number. More places than that (no real data set has them)
  // are kept on each record.
  std::unordered_map<std::string_view, uint16_t> places;
  if (area) {
    bool tooMany = false;
    for (const auto& r : readings) {
      const std::string_view place = PlaceAndTown(r).first;
      if (places.count(place)) continue;
      if (places.size() == 0xFFFE) {
        tooMany = true;
        break;
      }
      places.emplace(place, static_cast<uint16_t>(places.size()));
      AddLine(sections[3], PackWritten(place));
      AddLine(sections[4], PackedKanaKey(place));
      AddLine(sections[5], RomajiKeyOfReading(place, true));
    }
    if (tooMany) {
      places.clear();
      for (int i = 3; i < 6; ++i) sections[i].clear();
    }
  }
  for (const auto& r : readings) {
    std::string_view town = r;
    if (!places.empty()) {
      const auto [place, t] = PlaceAndTown(r);
      const uint16_t n = places.at(place);
      sections[6].push_back(static_cast<char>(n & 0xFF));
      sections[6].push_back(static_cast<char>(n >> 8));
      town = t;
    }
    AddLine(sections[0], PackWritten(town));
    if (places.empty() && area) {  // prefecture, city and town in each line
      AddLine(sections[1], PackedKanaKey(town));
      AddLine(sections[2], RomajiKeyOfReading(town, true));
    } else {
      const auto [kana, romaji] = PackedAndRomajiKeys(town);
      AddLine(sections[1], kana);
      AddLine(sections[2], romaji);
    }
  }
  std::string file(kMagic);
  file += '\n';
  file += FingerprintText(fingerprint);
  file += '\n';
  file += std::to_string(readings.size()) + ' ' + std::to_string(places.size());
  size_t total = 0;
  for (const auto& sec : sections) {
    file += ' ' + std::to_string(sec.size());
    total += sec.size();
  }
  file += '\n';
  // The CRC of each section, then of the header up to that last one.
  char crc[16];
  for (const auto& sec : sections) {
    std::snprintf(crc, sizeof crc, "%08x ", static_cast<unsigned>(Crc32(sec)));
    file += crc;
  }
  std::snprintf(crc, sizeof crc, "%08x\n", static_cast<unsigned>(Crc32(file)));
  file += crc;
  file.reserve(file.size() + total);
  for (const int sec : kOrder) {
    file += sections[sec];
    sections[sec] = std::string();
  }
  SaveFileAtomically(path, file);
}

TReadings::~TReadings() { Close(); }

void TReadings::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (auto& sec : sections_) sec = std::string_view();
  for (auto& range : ranges_) range = FileBytes();
  for (auto& l : lineStarts_) l = std::vector<uint32_t>();
  std::fill(std::begin(loaded_), std::end(loaded_), false);
  records_ = 0;
  places_ = 0;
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
  // Four lines: the form, the fingerprint, the counts, the CRCs.
  size_t lineStart[5] = {0, 0, 0, 0, 0};
  for (size_t n = 1; ok && n <= 4; ++n) {
    const size_t end = text.find('\n', lineStart[n - 1]);
    ok = end != std::string_view::npos;
    if (ok) lineStart[n] = end + 1;
  }
  auto line = [&](size_t n) { return text.substr(lineStart[n], lineStart[n + 1] - lineStart[n] - 1); };
  ok = ok && line(0) == kMagic;
  // The CRCs: one a section, then the header's own, of every byte before it.
  uint32_t crcs[kSections + 1] = {};
  if (ok) {
    const std::string_view c = line(3);
    ok = c.size() == 9 * (kSections + 1) - 1;
    for (size_t i = 0; ok && i <= kSections; ++i) {
      const char* at = c.data() + 9 * i;
      ok = (i == kSections || at[8] == ' ') && std::from_chars(at, at + 8, crcs[i], 16).ptr == at + 8;
    }
    ok = ok && Crc32(text.substr(0, lineStart[3] + 9 * kSections)) == crcs[kSections];
  }
  const auto written = ok ? ParseFingerprint(line(1)) : std::nullopt;
  ok = ok && written && *written == fingerprint;
  constexpr size_t kCounts = 2 + kSections;
  uint64_t counts[kCounts] = {};
  if (ok) {
    const std::string_view c = line(2);
    size_t from = 0;
    for (size_t i = 0; ok && i < kCounts; ++i) {
      const size_t blank = std::min(c.find(' ', from), c.size());
      ok = ParseNumber(c.substr(from, blank - from), counts[i]) && (i == kCounts - 1) == (blank == c.size());
      from = blank + 1;
    }
  }
  // A line a record in each town section, a line a place in each place
  // section, two bytes a record for the places when there are any.
  const uint64_t places = counts[1];
  ok = ok && counts[0] == records && places < 0xFFFF;
  uint64_t start = lineStart[4];
  for (const int sec : kOrder) {
    const uint64_t size = counts[2 + sec];
    if (sec < 3) ok = ok && size >= records;
    else if (sec < kPlaceOf) ok = ok && size >= places && (places > 0 || size == 0);
    else ok = ok && size == (places > 0 ? 2 * records : 0);
    ok = ok && size <= fileSize_;
    sectionStart_[sec] = start;
    sectionSize_[sec] = size;
    sectionCrc_[sec] = crcs[sec];
    start += size;
  }
  ok = ok && start == fileSize_;
  if (!ok) {
    Close();
    return false;
  }
  records_ = records;
  places_ = static_cast<size_t>(places);
  return true;
}

bool TReadings::Load(Kind kind) {
  if (fd_ < 0) return false;
  if (loaded_[kind]) return true;
  // The run of bytes that holds the kind's sections, in one read into
  // memory of its own, as the data files are read: the sections are then
  // views of it, and their lines are counted as they are searched (never
  // more than there should be: the searches stop there), not here.
  const int needed[] = {kind, 3 + kind, kPlaceOf};
  uint64_t from = fileSize_, to = 0;
  for (const int sec : needed) {
    from = std::min(from, sectionStart_[sec]);
    to = std::max(to, sectionStart_[sec] + sectionSize_[sec]);
  }
  bool ok = false;
  try {
    // At least 1 MiB, which FileBytes takes in huge pages: a few hundred
    // kilobytes in ordinary pages cost a fault each, dearer on this kind
    // of machine than zeroing the rest of a huge page.
    FileBytes bytes(std::max<uint64_t>(to - from, uint64_t{1} << 20));
    ok = ReadAt(fd_, bytes.Data(), to - from, from);
    if (ok) {
      bytes.SetSize(to - from);
      for (const int sec : needed) {
        const std::string_view view = bytes.View().substr(sectionStart_[sec] - from, sectionSize_[sec]);
        if (sec != kPlaceOf && !view.empty() && view.back() != '\n') ok = false;
        // Every byte a search reads is checked against the CRC the import
        // wrote: a changed bit would answer with another place.
        if (Crc32(view) != sectionCrc_[sec]) ok = false;
        if (sections_[sec].empty()) sections_[sec] = view;
      }
      ranges_[kind] = std::move(bytes);  // the views stay where they are
    }
  } catch (const std::bad_alloc&) {
    ok = false;  // too little memory for the readings: the text alone is searched
  }
  if (!ok) {
    Close();
    return false;
  }
  loaded_[kind] = true;
  return true;
}

size_t TReadings::PlaceOf(size_t record) const {
  const auto* p = reinterpret_cast<const unsigned char*>(sections_[kPlaceOf].data()) + 2 * record;
  const size_t place = p[0] | (static_cast<size_t>(p[1]) << 8);
  return place < places_ ? place : 0;
}

void TReadings::FindInTowns(int section, std::string_view key, std::vector<uint32_t>& records,
                            bool lineStartsOnly) const {
  const std::string_view text = sections_[section];
  // A key holds no line end, so a hit lies within one line; which line is
  // counted on from the previous hit, once over the section at most.
  size_t line = 0, counted = 0;
  for (size_t from = 0; from < text.size();) {
    const size_t found = FindBytes(text.substr(from), key);
    if (found == std::string_view::npos) break;
    const size_t pos = from + found;
    line += CountByte(text.substr(counted, pos - counted), '\n');
    if (line >= records_) break;  // a file with more lines than it said
    // Any later hit on the line is no more at its start than this one.
    if (!lineStartsOnly || pos == 0 || text[pos - 1] == '\n') records.push_back(static_cast<uint32_t>(line));
    const size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) break;
    from = counted = end + 1;
    ++line;
  }
}

void TReadings::Find(Kind kind, const std::vector<std::string>& keys, std::vector<uint32_t>& records) const {
  if (!loaded_[kind]) return;
  const std::string_view placeText = sections_[3 + kind];
  std::vector<std::string_view> placeKeys;
  for (size_t start = 0; start < placeText.size() && placeKeys.size() < places_;) {
    const size_t end = placeText.find('\n', start);
    placeKeys.push_back(placeText.substr(start, end - start));
    start = end + 1;
  }
  std::vector<uint32_t> found;
  for (const auto& key : keys) {
    if (key.empty() || key.find('\n') != std::string::npos) continue;
    // Within the town.
    FindInTowns(kind, key, found);
    if (placeKeys.empty()) continue;
    // Within the place, or from its end into the town: the town's key
    // begins with the rest of the query (a line of the town section
    // begins after an LF, the first at the start).
    std::vector<bool> whole(placeKeys.size()), seam(placeKeys.size());
    bool anyWhole = false;
    for (size_t p = 0; p < placeKeys.size(); ++p)
      anyWhole |= whole[p] = placeKeys[p].find(key) != std::string_view::npos;
    for (size_t head = 1; head < key.size(); ++head) {
      const std::string_view front = std::string_view(key).substr(0, head);
      bool any = false;
      for (size_t p = 0; p < placeKeys.size(); ++p) {
        const std::string_view k = placeKeys[p];
        seam[p] = k.size() >= head && k.substr(k.size() - head) == front;
        any |= seam[p];
      }
      if (!any) continue;
      std::vector<uint32_t> starting;
      FindInTowns(kind, std::string_view(key).substr(head), starting, true);
      for (const uint32_t r : starting)
        if (seam[PlaceOf(r)]) found.push_back(r);
    }
    if (anyWhole)
      for (size_t r = 0; r < records_; ++r)
        if (whole[PlaceOf(r)]) found.push_back(static_cast<uint32_t>(r));
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  records.insert(records.end(), found.begin(), found.end());
}

std::string_view TReadings::Line(int section, size_t line) {
  if (sections_[section].empty() && sectionSize_[section] != 0) return {};
  const std::string_view text = sections_[section];
  std::vector<uint32_t>& starts = lineStarts_[section];
  if (starts.empty()) {
    starts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts.push_back(static_cast<uint32_t>(i + 1));
  }
  if (line + 1 >= starts.size()) return {};
  return text.substr(starts[line], starts[line + 1] - starts[line] - 1);
}

std::string TReadings::Key(Kind kind, size_t record) {
  if (!loaded_[kind] || record >= records_) return std::string();
  std::string key = places_ > 0 ? std::string(Line(3 + kind, PlaceOf(record))) : std::string();
  key += Line(kind, record);
  return key;
}

std::string TReadings::Reading(size_t record) {
  if (!loaded_[Written] || record >= records_) return std::string();
  if (places_ == 0) return UnpackWritten(Line(Written, record));
  return UnpackWritten(Line(3 + Written, PlaceOf(record))) + ' ' + UnpackWritten(Line(Written, record));
}

}  // namespace brevanto
