// The string list: lines in one arena, split, joined into records and sorted.
#include "text/StringList.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "text/TextOperations.h"

namespace brevanto {

namespace {

// Length of the text up to its first NUL byte.
size_t LengthBeforeNul(std::string_view text) {
  const void* nul = std::memchr(text.data(), 0, text.size());
  return nul ? static_cast<const char*>(nul) - text.data() : text.size();
}

}  // namespace

std::string_view cp932::TStringList::At(size_t i) const {
  if (i >= spans_.size())
    throw std::out_of_range("list index " + std::to_string(i) + " out of bounds (" + std::to_string(spans_.size()) +
                            " items)");
  return (*this)[i];
}

void cp932::TStringList::Add(std::string_view s) { AddJoined(&s, 1); }

void cp932::TStringList::AddJoined(const std::string_view* parts, size_t count) {
  size_t size = count > 0 ? count - 1 : 0;
  for (size_t i = 0; i < count; ++i) size += parts[i].size();
  if (arena_.size() + size + 1 > kMaxListBytes) throw std::length_error("string list too large");
  spans_.push_back({static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(size)});
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) arena_.push_back(' ');
    arena_.append(parts[i]);
  }
  arena_.push_back('\n');
}

void cp932::TStringList::Clear() {
  arena_.clear();
  spans_.clear();
}

void cp932::TStringList::Reserve(size_t lines, size_t bytes) {
  spans_.reserve(lines);
  arena_.reserve(bytes + lines);
}

std::vector<std::string> cp932::TStringList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Count());
  for (size_t i = 0; i < Count(); ++i) out.emplace_back((*this)[i]);
  return out;
}

void cp932::TStringList::AssignText(std::string text) {
  Clear();
  text.resize(LengthBeforeNul(text));
  if (text.size() + 1 > kMaxListBytes) throw std::length_error("text too large");
  arena_ = std::move(text);
  const char* base = arena_.data();
  const size_t n = arena_.size();
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    // Look for the next CR or LF; memchr twice is faster than a byte loop.
    const char* lf = static_cast<const char*>(std::memchr(base + i, '\n', n - i));
    const char* cr = static_cast<const char*>(std::memchr(base + i, '\r', (lf ? lf - base : n) - i));
    const char* end = cr ? cr : lf;
    if (!end) break;
    size_t e = end - base;
    spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(e - start)});
    i = e + 1;
    if (*end == '\r' && i < n && base[i] == '\n') ++i;
    start = i;
  }
  if (start < n) spans_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(n - start)});
  // Keep the rule that every line is followed by a byte of no line.
  if (n == 0 || (base[n - 1] != '\n' && base[n - 1] != '\r')) arena_.push_back('\n');
}

void cp932::TStringList::JoinRecords(size_t k) {
  if (k == 0) return;
  // The lines must stand in list order with a gap after each; a sorted list
  // does not, so it is first copied out in order.
  bool inOrder = true;
  for (size_t i = 1; i < spans_.size() && inOrder; ++i) inOrder = spans_[i].off > spans_[i - 1].off + spans_[i - 1].len;
  if (!inOrder) {
    TStringList copy;
    copy.Reserve(Count(), arena_.size());
    for (size_t i = 0; i < Count(); ++i) copy.Add((*this)[i]);
    *this = std::move(copy);
  }
  char* a = arena_.data();
  size_t freeFrom = 0;  // first byte after the previous record
  const size_t records = spans_.size() / k;
  for (size_t r = 0; r < records; ++r) {
    const size_t first = r * k;
    const size_t last = first + k - 1;
    // Move the lines right, last one first, so that single spaces join them
    // and the record ends where its last line ended. Each line end was at
    // least one byte, so nothing moves left and no unmoved line is touched.
    size_t cur = spans_[last].off + spans_[last].len;
    const size_t recordEnd = cur;
    for (size_t j = last + 1; j-- > first;) {
      const size_t dest = cur - spans_[j].len;
      if (dest != spans_[j].off) std::memmove(a + dest, a + spans_[j].off, spans_[j].len);
      spans_[j].off = static_cast<uint32_t>(dest);
      if (j > first) a[dest - 1] = ' ';
      cur = dest - 1;
    }
    const size_t recordStart = spans_[first].off;
    // What lay before the record now belongs to no line.
    std::memset(a + freeFrom, '\n', recordStart - freeFrom);
    freeFrom = recordEnd;
  }
}

std::string_view cp932::TStringList::Range(size_t first, size_t last) const {
  const size_t from = spans_[first].off;
  return std::string_view(arena_.data() + from, spans_[last].off + spans_[last].len - from);
}

void cp932::TStringList::Sort() {
  const char* base = arena_.data();
  auto less = [base](const Span& x, const Span& y) {
    return CompareLines(std::string_view(base + x.off, x.len), std::string_view(base + y.off, y.len)) < 0;
  };
  // Search results are the matches of two sorted data files one after the
  // other: two sorted runs, which a merge puts in order in linear time.
  const auto firstRunEnd = std::is_sorted_until(spans_.begin(), spans_.end(), less);
  if (firstRunEnd == spans_.end()) return;
  if (std::is_sorted(firstRunEnd, spans_.end(), less)) {
    std::inplace_merge(spans_.begin(), firstRunEnd, spans_.end(), less);
    return;
  }
  std::sort(spans_.begin(), spans_.end(), less);
}

void cp932::SplitLines(TStringList& list, std::string_view text) { list.AssignText(std::string(text)); }

std::vector<std::string_view> cp932::LineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

int cp932::CompareLines(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  bool atStart = true;  // the same in both texts up to the first difference
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (atStart) {
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    }
    if (x != y) return x < y ? -1 : 1;
    // Equal after folding: both are lead bytes or neither is.
    atStart = !(atStart && IsLeadByte(x));
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int raw = a.compare(b);
  return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

void cp932::SortLines(TStringList& list) { list.Sort(); }

}  // namespace brevanto
