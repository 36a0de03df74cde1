// TIniFile: reading and writing the settings file by the profile rules.
#include "files/IniFile.h"

#include <cstdint>
#include <exception>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "text/TextOperations.h"

namespace brevanto {

namespace {

constexpr size_t kMaxValueBytes = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Equal when the texts differ at most in the case of ASCII letters that are
// characters of their own (never the trail byte of a two-byte character).
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool atStart = true;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (atStart) {
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    }
    if (x != y) return false;
    atStart = !(atStart && cp932::IsLeadByte(x));
  }
  return true;
}

// The name of a section line ("[name]"), or false for any other line.
bool SectionName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  const size_t close = line.find(']');
  name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

// The key and the raw value of a "key=value" line; comments and lines
// without "=" are not keys.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// At most `max` bytes, never ending inside a two-byte character.
std::string_view Truncate(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t end = 0;
  while (end < max) {
    const size_t step = cp932::IsLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
    if (end + step > max) break;
    end += step;
  }
  return s.substr(0, end);
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  RemoveStaleSaves(path_);
  std::string bytes;
  try {
    if (FileFound(path_)) {
      bytes = ReadFileBytes(path_);
      onDisk_ = bytes;
    }
  } catch (const std::exception&) {
    // An unreadable settings file counts as empty: every value has a default.
  }
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines_.emplace_back(bytes, start, i - start);
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines_.emplace_back(bytes, start);
}

bool TIniFile::ParseInteger(std::string_view text, int& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint64_t v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      v = v * 16 + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFu) return false;
    }
    // Eight hex digits cover the whole 32 bits, the top one being the sign.
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<int>(v);
  return true;
}

size_t TIniFile::FindSection(std::string_view section) const {
  std::string_view name;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SectionName(lines_[i], name) && EqualNoCase(name, section)) return i;
  return std::string::npos;
}

size_t TIniFile::SectionEnd(size_t sectionLine) const {
  std::string_view name;
  size_t i = sectionLine + 1;
  while (i < lines_.size() && !SectionName(lines_[i], name)) ++i;
  return i;
}

size_t TIniFile::FindKey(size_t sectionLine, std::string_view key) const {
  std::string_view k, v;
  const size_t end = SectionEnd(sectionLine);
  for (size_t i = sectionLine + 1; i < end; ++i)
    if (KeyLine(lines_[i], k, v) && EqualNoCase(k, key)) return i;
  return std::string::npos;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const size_t s = FindSection(section);
  if (s == std::string::npos) return std::string(def);
  const size_t line = FindKey(s, key);
  if (line == std::string::npos) return std::string(def);
  std::string_view k, value;
  KeyLine(lines_[line], k, value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(Truncate(value, kMaxValueBytes));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  int value = def;
  return ParseInteger(ReadString(section, key, ""), value) ? value : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  size_t s = FindSection(section);
  if (s == std::string::npos) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  const size_t k = FindKey(s, key);
  if (k != std::string::npos) {
    lines_[k] = std::move(line);
    return;
  }
  // A new key goes after the section's last non-blank line.
  size_t at = SectionEnd(s);
  while (at > s + 1 && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  // The settings rarely change between a start and a close; writing the
  // same bytes again would cost a flush to the disk at every close.
  if (onDisk_ && *onDisk_ == text) return;
  SaveFileAtomically(path_, text);
}

}  // namespace brevanto
