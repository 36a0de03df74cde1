// LineText: line count and line positions of a data file read whole.
#include "postal/LineText.h"

#include "text/FindBytes.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

#include "files/FileReading.h"
#include "text/ProcessorFeatures.h"

namespace brevanto {

namespace {

constexpr size_t kBlock = 4096;  // bytes between two checkpoints

#if defined(__x86_64__) && defined(__SSE2__)
#define BREVANTO_COUNT_SIMD 1

// What the vector loops found: line ends, where they stopped, and whether
// a NUL was among the bytes they looked at.
struct VectorCount {
  size_t ends = 0;
  size_t next = 0;
  bool nul = false;
};

// Line ends in whole vectors of p from i on (p[i - 1] must be readable:
// it tells whether an LF stands after a CR). Each byte lane counts the ends it saw (a CR, or
// an LF after no CR: never both at once) and is summed before it can
// overflow. Counting the line ends is the whole cost of a load, so it must
// run at the speed of reading.
VectorCount CountSse2(const char* p, size_t i, size_t n) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  __m128i nuls = zero;
  VectorCount count;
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
    count.ends += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  count.next = i;
  count.nul = _mm_movemask_epi8(nuls) != 0;
  return count;
}

__attribute__((target("avx2"))) VectorCount CountAvx2(const char* p, size_t i, size_t n) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_setzero_si256();
  __m256i nuls = zero;
  VectorCount count;
  while (i + 32 <= n) {
    __m256i lanes = zero;
    for (int round = 0; round < 255 && i + 32 <= n; ++round, i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 1));
      const __m256i crs = _mm256_cmpeq_epi8(v, cr);
      const __m256i lfs = _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(v, lf));
      lanes = _mm256_sub_epi8(lanes, _mm256_or_si256(crs, lfs));
      nuls = _mm256_or_si256(nuls, _mm256_cmpeq_epi8(v, zero));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, zero);  // four 64-bit sums
    count.ends +=
        static_cast<size_t>(_mm256_extract_epi64(sums, 0)) + static_cast<size_t>(_mm256_extract_epi64(sums, 1)) +
        static_cast<size_t>(_mm256_extract_epi64(sums, 2)) + static_cast<size_t>(_mm256_extract_epi64(sums, 3));
  }
  count.next = i;
  count.nul = _mm256_movemask_epi8(nuls) != 0;
  return count;
}
#endif

// Line ends in p[0, n): every CR, and every LF that no CR stands before;
// `crBefore` tells whether the byte before p[0] is a CR. `sawNul`, when
// given, is set if a NUL lies in p[0, n). With `readableBefore`, p[-1] is
// that byte and may be read, and a block of 4 KiB is counted in whole
// vectors; else the first byte is counted on its own first.
size_t CountEnds(const char* p, size_t n, bool crBefore, bool* sawNul = nullptr, bool readableBefore = false) {
  if (n == 0) return 0;
  size_t ends = 0;
  bool nul = false;
  size_t i = 0;
  if (!readableBefore) {
    ends = p[0] == '\r' || (p[0] == '\n' && !crBefore) ? 1 : 0;
    nul = p[0] == '\0';
    i = 1;
  }
#ifdef BREVANTO_COUNT_SIMD
  const VectorCount vectors = ProcessorHasAvx2() ? CountAvx2(p, i, n) : CountSse2(p, i, n);
  ends += vectors.ends;
  i = vectors.next;
  nul = nul || vectors.nul;
#endif
  for (; i < n; ++i) {
    if (p[i] == '\r' || (p[i] == '\n' && p[i - 1] != '\r')) ++ends;
    nul = nul || p[i] == '\0';
  }
  if (sawNul && nul) *sawNul = true;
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
      // Within a piece, the byte before a block is the piece's own.
      size_t ends = CountEnds(p, len, crBefore_, &nul, b > 0);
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
  // Pieces of whole blocks, as the counter takes them.
  owned_ = ReadRegularFile(path, 64 * kBlock, [&](std::string_view piece) { counter.Feed(piece); });
  Take(counter, owned_.View());
}

const DataFingerprint& LineText::Fingerprint() const {
  if (!fingerprint_) fingerprint_ = FingerprintOf(text_);
  return *fingerprint_;
}

void LineText::Take(Counter& counter, std::string_view bytes) {
  text_ = bytes.substr(0, counter.Size());
  fingerprint_.reset();
  lineCount_ = counter.Lines();
  endsBefore_ = std::move(counter.EndsBefore());
  cursorPos_ = 0;
  cursorLine_ = 0;
  startLine_ = 0;
  startPos_ = 0;
}

size_t LineText::EndsIn(size_t from, size_t to) const {
  return CountEnds(text_.data() + from, to - from, from > 0 && text_[from - 1] == '\r');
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
  if (from > text_.size()) return std::string_view::npos;
  const size_t found = FindBytes(text_.substr(from), query);
  return found == std::string_view::npos ? found : from + found;
}

size_t LineText::LineStart(size_t pos) const {
  while (pos > 0 && !IsLineEnd(text_[pos - 1])) --pos;
  return pos;
}

size_t LineText::LineEnd(size_t pos) const {
  while (pos < text_.size() && !IsLineEnd(text_[pos])) ++pos;
  return pos;
}

size_t LineText::LineStartOf(size_t line) const {
  // Line `line` begins after the line-th line end. From the last answer
  // when it lies before and within a block's worth of lines, else from the
  // last checkpoint with fewer ends before it.
  size_t pos = 0, at = 0;
  if (startLine_ <= line && line - startLine_ < 64) {
    pos = startPos_;
    at = startLine_;
  } else if (line > 0) {
    const auto it = std::lower_bound(endsBefore_.begin(), endsBefore_.end(), line);  // first with >= line ends
    const size_t block = static_cast<size_t>(it - endsBefore_.begin()) - 1;
    pos = block * kBlock;
    at = endsBefore_[block];  // pos lies in line `at`, or on the LF of the CR LF that ended the line before
    if (pos > 0 && text_[pos - 1] == '\r' && text_[pos] == '\n') {
      ++pos;
    } else if (pos > 0 && !IsLineEnd(text_[pos - 1])) {
      pos = AfterLineEnd(LineEnd(pos));  // mid-line: the next one begins line at + 1 <= line
      ++at;
    }
  }
  while (at < line && pos < text_.size()) {
    pos = AfterLineEnd(LineEnd(pos));
    ++at;
  }
  startLine_ = line;
  startPos_ = pos;
  return pos;
}

size_t LineText::AfterLineEnd(size_t end) const {
  if (end >= text_.size()) return text_.size();
  return text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? end + 2 : end + 1;
}

}  // namespace brevanto
