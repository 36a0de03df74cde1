// The design's text operations on CP932 bytes.
#include "text/TextOperations.h"

#include <cstring>

namespace brevanto {

std::string cp932::SubText(std::string_view s, long long i, long long n) {
  if (i < 1) i = 1;
  if (n < 0 || i > static_cast<long long>(s.size())) return std::string();
  return std::string(s.substr(static_cast<size_t>(i - 1), static_cast<size_t>(n)));
}

size_t cp932::TextPos(std::string_view sub, std::string_view s) {
  if (sub.empty() || s.empty() || sub.size() > s.size()) return 0;
  const char* base = s.data();
  const size_t n = s.size();
  size_t boundary = 0;  // a character boundary at or before every candidate
  size_t from = 0;
  while (from + sub.size() <= n) {
    const void* hit = memmem(base + from, n - from, sub.data(), sub.size());
    if (!hit) return 0;
    const size_t p = static_cast<const char*>(hit) - base;
    while (boundary < p) boundary += IsLeadByte(static_cast<unsigned char>(base[boundary])) ? 2 : 1;
    if (boundary == p) return p + 1;
    from = p + 1;
  }
  return 0;
}

std::string cp932::ReplaceEvery(std::string_view s, std::string_view old_, std::string_view new_) {
  size_t pos = TextPos(old_, s);
  if (pos == 0) return std::string(s);
  std::string out;
  out.reserve(s.size() + (new_.size() > old_.size() ? 16 : 0));
  size_t done = 0;
  while (pos != 0) {
    const size_t at = done + pos - 1;
    out.append(s.substr(done, at - done));
    out.append(new_);
    done = at + old_.size();
    // The match covered whole characters, so `done` is a boundary: searching
    // the rest on its own keeps the boundaries of the whole text.
    pos = TextPos(old_, s.substr(done));
  }
  out.append(s.substr(done));
  return out;
}

}  // namespace brevanto
