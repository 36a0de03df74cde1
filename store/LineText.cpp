// LineText: line count and line positions of a data file read in place.
#include "LineText.h"

#include "FindBytes.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace brevanto {

namespace {

constexpr size_t kBlock = 4096;  // bytes between two checkpoints

// Line ends in p[0, n): every CR, and every LF that no CR stands before;
// `crBefore` tells whether the byte before p[0] is a CR. `sawNul`, when
// given, is set if a NUL lies in p[0, n).
size_t CountEnds(const char* p, size_t n, bool crBefore, bool* sawNul = nullptr) {
  if (n == 0) return 0;
  // The first byte on its own, so that the byte before every later one can
  // be read from p.
  size_t ends = p[0] == '\r' || (p[0] == '\n' && !crBefore) ? 1 : 0;
  size_t i = 1;
#ifdef __SSE2__
  // Sixteen bytes at a time: counting the line ends is the whole cost of a
  // load, so it must run at the speed of reading. Each byte lane counts the
  // ends it saw (a CR, or an LF after no CR: never both at once) and is
  // summed before it can overflow.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  __m128i nuls = zero;
  while (i + 16 <= n) {
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
      const __m128i crs = _mm_cmpeq_epi8(v, cr);
      const __m128i lfs = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf));
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(crs, lfs));
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(v, zero));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    ends += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  if (sawNul && _mm_movemask_epi8(nuls) != 0) *sawNul = true;
#endif
  for (; i < n; ++i) {
    if (p[i] == '\r' || (p[i] == '\n' && p[i - 1] != '\r')) ++ends;
  }
  // The bytes the loop above did not look at for a NUL.
  if (sawNul) {
#ifdef __SSE2__
    const size_t unchecked = n - (n - 1) / 16 * 16;
#else
    const size_t unchecked = n - 1;
#endif
    if (p[0] == '\0' || std::memchr(p + n - unchecked, 0, unchecked)) *sawNul = true;
  }
  return ends;
}

}  // namespace

// Counts line ends over consecutive pieces of a text, up to its first NUL,
// and takes a checkpoint at every block. Every piece but the last must be a
// whole number of blocks.
class LineText::Counter {
 public:
  void Feed(std::string_view piece) {
    for (size_t b = 0; b < piece.size() && !cut_; b += kBlock) {
      const char* p = piece.data() + b;
      size_t len = std::min(kBlock, piece.size() - b);
      endsBefore_.push_back(ends_);
      bool nul = false;
      size_t ends = CountEnds(p, len, crBefore_, &nul);
      if (nul) {  // the text ends here
        len = static_cast<size_t>(static_cast<const char*>(std::memchr(p, 0, len)) - p);
        ends = CountEnds(p, len, crBefore_);
        cut_ = true;
      }
      ends_ += ends;
      size_ += len;
      if (len > 0) {
        last_ = p[len - 1];
        crBefore_ = last_ == '\r';
      }
    }
  }
  size_t Size() const { return size_; }
  // A last line without an end counts; a final end adds no empty line.
  size_t Lines() const { return ends_ + (size_ > 0 && !IsLineEnd(last_) ? 1 : 0); }
  std::vector<size_t>& EndsBefore() { return endsBefore_; }

 private:
  size_t ends_ = 0;
  size_t size_ = 0;
  char last_ = 0;
  bool crBefore_ = false;
  bool cut_ = false;
  std::vector<size_t> endsBefore_;
};

void LineText::Open(const std::string& path) {
  Counter counter;
  file_ = FileSnapshot(path, [&](std::string_view piece) { counter.Feed(piece); });
  Take(counter, file_.Bytes());
}

void LineText::Assign(std::string_view text) {
  Counter counter;
  counter.Feed(text);
  Take(counter, text);
}

void LineText::Take(Counter& counter, std::string_view bytes) {
  text_ = bytes.substr(0, counter.Size());
  window_.reset();
  windowStart_ = windowLength_ = 0;
  lineCount_ = counter.Lines();
  endsBefore_ = std::move(counter.EndsBefore());
  cursorPos_ = 0;
  cursorLine_ = 0;
}

size_t LineText::EndsIn(size_t from, size_t to) const {
  const std::string_view bytes = Span(from, to);
  return CountEnds(bytes.data(), bytes.size(), from > 0 && At(from - 1) == '\r');
}

size_t LineText::LineOf(size_t pos) const {
  const size_t blockStart = pos / kBlock * kBlock;
  if (cursorPos_ <= pos && cursorPos_ >= blockStart) {
    cursorLine_ += EndsIn(cursorPos_, pos);
  } else {
    cursorLine_ = endsBefore_[pos / kBlock] + EndsIn(blockStart, pos);
  }
  cursorPos_ = pos;
  return cursorLine_;
}

size_t LineText::Find(size_t from, std::string_view query) const {
  constexpr size_t kWindow = 64 * 1024;
  const size_t n = text_.size();
  if (from > n) return std::string_view::npos;
  if (!file_.FromLeasedFile() || query.size() > kWindow / 2) {
    const size_t found = FindBytes(text_.substr(from), query);
    return found == std::string_view::npos ? found : from + found;
  }
  if (!window_) window_.reset(new char[kWindow]);
  while (from + query.size() <= n) {
    if (from < windowStart_ || from + query.size() > windowStart_ + windowLength_) {
      // From the start of a checkpoint's block, so that the line of every
      // hit in the window is counted in the window.
      windowStart_ = from / kBlock * kBlock;
      windowLength_ = std::min(kWindow, n - windowStart_);
      file_.ReadAt(windowStart_, window_.get(), windowLength_);
    }
    const size_t windowEnd = windowStart_ + windowLength_;
    const size_t found = FindBytes(std::string_view(window_.get() + (from - windowStart_), windowEnd - from), query);
    if (found != std::string_view::npos) return from + found;
    if (windowEnd == n) break;
    // The next window starts where a query cut by this one's end begins.
    from = windowEnd - (query.size() - 1);
  }
  return std::string_view::npos;
}

size_t LineText::LineStart(size_t pos) const {
  while (pos > 0 && !IsLineEnd(At(pos - 1))) --pos;
  return pos;
}

size_t LineText::LineEnd(size_t pos) const {
  while (pos < text_.size() && !IsLineEnd(At(pos))) ++pos;
  return pos;
}

size_t LineText::AfterLineEnd(size_t end) const {
  if (end >= text_.size()) return text_.size();
  return At(end) == '\r' && end + 1 < text_.size() && At(end + 1) == '\n' ? end + 2 : end + 1;
}

}  // namespace brevanto
