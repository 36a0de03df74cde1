// CP932 text and string-list services.
#include "Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "StoreError.h"

namespace brevanto {

namespace {

constexpr size_t kMaxArena = std::numeric_limits<uint32_t>::max();

StoreError FileError(StoreErrorKind kind, const std::string& path, int err) { return StoreError(kind, path, err); }

bool IsBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

// Length of the text up to its first NUL byte.
size_t LengthBeforeNul(std::string_view text) {
  const void* nul = std::memchr(text.data(), 0, text.size());
  return nul ? static_cast<const char*>(nul) - text.data() : text.size();
}

}  // namespace

// ---------------------------------------------------------------- TStringList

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
  if (arena_.size() + size + 1 > kMaxArena) throw std::length_error("string list too large");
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
  if (text.size() + 1 > kMaxArena) throw std::length_error("text too large");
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

// ------------------------------------------------------------- text services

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

void cp932::SplitCommaText(std::string_view text, TStringList& list) {
  list.Clear();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  std::string field;
  while (i < n) {
    field.clear();
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
    } else {
      const size_t start = i;
      while (i < n && text[i] != ',' && !IsBlank(text[i])) ++i;
      field.assign(text.substr(start, i - start));
    }
    list.Add(field);
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == ',') {
      ++i;
      while (i < n && IsBlank(text[i])) ++i;
      // A comma that is the last byte leaves an empty last field; one followed
      // only by blanks leaves none.
      if (i == n && text[n - 1] == ',') list.Add("");
    }
  }
}

void cp932::SplitLines(TStringList& list, std::string_view text) { list.AssignText(std::string(text)); }

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(StoreErrorKind::Open, path, errno);
  std::string data;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw FileError(StoreErrorKind::Read, path, EISDIR);
  }
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    // Read straight into the string once its size is known; the chunk buffer
    // covers files whose size stat does not tell (pipes, /proc).
    if (data.capacity() > data.size()) {
      const size_t old = data.size();
      data.resize(data.capacity());
      const ssize_t got = ::read(fd, data.data() + old, data.size() - old);
      if (got < 0) {
        const int err = errno;
        if (err == EINTR) {
          data.resize(old);
          continue;
        }
        ::close(fd);
        throw FileError(StoreErrorKind::Read, path, err);
      }
      data.resize(old + static_cast<size_t>(got));
      if (got == 0) break;
      continue;
    }
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      ::close(fd);
      throw FileError(StoreErrorKind::Read, path, err);
    }
    if (got == 0) break;
    data.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return data;
}

void cp932::RefuseFileTooLargeForList(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) >= kMaxArena)
    throw StoreError(StoreErrorKind::TooLarge, path);
}

void cp932::LoadLines(TStringList& list, const std::string& path) {
  RefuseFileTooLargeForList(path);
  list.AssignText(ReadFileBytes(path));
}

namespace {

// The file that saving `path` must replace: when `path` is a symbolic link
// (or a chain of them), the file it finally points to, which need not exist
// yet; otherwise `path` itself. Renaming onto the link would replace the link
// by a plain file and leave its target old.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) throw FileError(StoreErrorKind::Create, path, errno);
    if (static_cast<size_t>(n) >= link.size()) continue;  // changed under us: read it again
    link.resize(static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
  throw FileError(StoreErrorKind::Create, path, ELOOP);
}

}  // namespace

// Errors name the path the caller gave (`shownPath`); the bytes go to the
// file it names, through any symbolic link.
void SaveFileAtomically(const std::string& shownPath, std::string_view bytes) {
  const std::string path = SaveTarget(shownPath);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw FileError(StoreErrorKind::Create, shownPath, errno);
  auto fail = [&](StoreErrorKind what, int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return FileError(what, shownPath, err);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fail(StoreErrorKind::Write, errno);
    }
    done += static_cast<size_t>(put);
  }
  // Keep the permissions of the file being replaced, else the usual ones; but
  // the owner may always read it, or the program could not load what it saved.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? ((st.st_mode & 07777) | S_IRUSR) : 0644;
  if (::fchmod(fd, mode) != 0) throw fail(StoreErrorKind::Write, errno);
  if (::fsync(fd) != 0) throw fail(StoreErrorKind::Write, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(StoreErrorKind::Write, shownPath, err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(StoreErrorKind::Create, shownPath, err);
  }
}

void cp932::SaveLines(const TStringList& list, const std::string& path) {
  std::string text;
  size_t bytes = 0;
  for (size_t i = 0; i < list.Count(); ++i) bytes += list[i].size() + 2;
  text.reserve(bytes);
  for (size_t i = 0; i < list.Count(); ++i) {
    text.append(list[i]);
    text.append("\r\n");
  }
  SaveFileAtomically(path, text);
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

bool FileFound(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// The program file's path through /proc/self/exe; empty when unknown.
std::string ProgramPath() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

}  // namespace

std::string ProgramDir() {
  const std::string path = ProgramPath();
  return path.empty() ? "./" : path.substr(0, path.rfind('/') + 1);
}

std::string ProgramFileName() {
  const std::string path = ProgramPath();
  return path.empty() ? path : path.substr(path.rfind('/') + 1);
}

}  // namespace brevanto
