// CRC-32 from libdeflate, which computes it with the processor's
// carry-less multiply: three times zlib's speed, and a search by reading
// computes it over the data files it loaded (the same CRC-32 as zlib's).
#include "postal/DataFingerprint.h"

#include <libdeflate.h>

#include <charconv>
#include <cstdio>

namespace brevanto {

DataFingerprint FingerprintOf(std::string_view bytes) {
  DataFingerprint fingerprint;
  fingerprint.size = bytes.size();
  fingerprint.crc = libdeflate_crc32(0, bytes.data(), bytes.size());
  return fingerprint;
}

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  return static_cast<uint32_t>(libdeflate_crc32(crc, bytes.data(), bytes.size()));
}

std::string FingerprintText(const DataFingerprint& fingerprint) {
  char text[40];
  std::snprintf(text, sizeof text, "%llu %08x", static_cast<unsigned long long>(fingerprint.size),
                static_cast<unsigned>(fingerprint.crc));
  return text;
}

std::optional<DataFingerprint> ParseFingerprint(std::string_view text) {
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0 || text.size() != blank + 9) return std::nullopt;
  DataFingerprint fingerprint;
  const char* sizeEnd = text.data() + blank;
  auto [sizeStop, sizeError] = std::from_chars(text.data(), sizeEnd, fingerprint.size);
  if (sizeError != std::errc() || sizeStop != sizeEnd) return std::nullopt;
  const char* crcBegin = sizeEnd + 1;
  const char* crcEnd = text.data() + text.size();
  for (const char* p = crcBegin; p != crcEnd; ++p) {
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return std::nullopt;
  }
  auto [crcStop, crcError] = std::from_chars(crcBegin, crcEnd, fingerprint.crc, 16);
  if (crcError != std::errc() || crcStop != crcEnd) return std::nullopt;
  return fingerprint;
}

}  // namespace brevanto
