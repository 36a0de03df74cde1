// FindBytes: a first-middle-and-last-byte filter over whole vectors, with a
// closer look at each candidate (the method of W. Muła's SIMD-friendly
// substring search), in SSE2 everywhere on x86-64 and in AVX2 where the
// processor has it.
#include "text/FindBytes.h"

#include <cstring>

#include "text/ProcessorFeatures.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define BREVANTO_FIND_SIMD 1
#endif

namespace brevanto {

namespace {

// What no vector could look at: the last bytes, fewer than a vector's width.
size_t FindPlainly(std::string_view text, size_t from, std::string_view query) {
  const void* hit = memmem(text.data() + from, text.size() - from, query.data(), query.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

#ifdef BREVANTO_FIND_SIMD

// Every set bit of `mask` is a place i + bit where the first, the middle
// and the last byte of the query agree (the middle one keeps away most
// places where a text of few letters, a romaji key, agrees at its ends);
// returns the first where the bytes between do too.
inline size_t FirstWhole(const char* t, size_t i, unsigned mask, std::string_view q) {
  while (mask != 0) {
    const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
    if (std::memcmp(t + at + 1, q.data() + 1, q.size() - 2) == 0) return at;
    mask &= mask - 1;
  }
  return std::string_view::npos;
}

size_t FindSse2(std::string_view text, std::string_view q) {
  const char* t = text.data();
  const size_t n = text.size(), m = q.size();
  const size_t mid = m / 2;
  const __m128i first = _mm_set1_epi8(q.front());
  const __m128i middle = _mm_set1_epi8(q[mid]);
  const __m128i last = _mm_set1_epi8(q.back());
  size_t i = 0;
  for (; i + m - 1 + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + mid));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)), _mm_cmpeq_epi8(c, middle))));
    if (mask != 0) {
      const size_t at = FirstWhole(t, i, mask, q);
      if (at != std::string_view::npos) return at;
    }
  }
  return FindPlainly(text, i, q);
}

__attribute__((target("avx2"))) size_t FindAvx2(std::string_view text, std::string_view q) {
  const char* t = text.data();
  const size_t n = text.size(), m = q.size();
  const size_t mid = m / 2;
  const __m256i first = _mm256_set1_epi8(q.front());
  const __m256i middle = _mm256_set1_epi8(q[mid]);
  const __m256i last = _mm256_set1_epi8(q.back());
  size_t i = 0;
  for (; i + m - 1 + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + m - 1));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + mid));
    const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last)), _mm256_cmpeq_epi8(c, middle))));
    if (mask != 0) {
      const size_t at = FirstWhole(t, i, mask, q);
      if (at != std::string_view::npos) return at;
    }
  }
  return FindPlainly(text, i, q);
}

#endif

}  // namespace

bool CanFindWay(FindWay way) {
#ifdef BREVANTO_FIND_SIMD
  return way != FindWay::Avx2 || ProcessorHasAvx2();
#else
  return way == FindWay::Plain;
#endif
}

size_t FindBytesWay(FindWay way, std::string_view text, std::string_view query) {
  if (query.empty()) return 0;
  if (query.size() > text.size()) return std::string_view::npos;
  if (query.size() == 1) {
    const void* hit = std::memchr(text.data(), query[0], text.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
  }
#ifdef BREVANTO_FIND_SIMD
  if (way == FindWay::Avx2) return FindAvx2(text, query);
  if (way == FindWay::Sse2) return FindSse2(text, query);
#endif
  return FindPlainly(text, 0, query);
}

size_t CountByte(std::string_view text, char byte) {
  size_t count = 0, i = 0;
  const char* p = text.data();
#ifdef BREVANTO_FIND_SIMD
  const __m128i b = _mm_set1_epi8(byte);
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= text.size()) {
    // Each lane counts down to -255 at most before the lanes are summed.
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 16 <= text.size(); ++round, i += 16)
      lanes = _mm_add_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), b));
    const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, lanes), zero);
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < text.size(); ++i) count += p[i] == byte;
  return count;
}

size_t FindBytes(std::string_view text, std::string_view query) {
#ifdef BREVANTO_FIND_SIMD
  static const FindWay best = ProcessorHasAvx2() ? FindWay::Avx2 : FindWay::Sse2;
  return FindBytesWay(best, text, query);
#else
  return FindBytesWay(FindWay::Plain, text, query);
#endif
}

}  // namespace brevanto
