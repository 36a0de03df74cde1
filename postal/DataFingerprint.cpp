// CRC-32 from zlib, which the store links already for the archives.
#include "postal/DataFingerprint.h"

#include <zlib.h>

#include <charconv>
#include <climits>
#include <cstdio>

namespace brevanto {

DataFingerprint FingerprintOf(std::string_view bytes) {
  DataFingerprint fingerprint;
  fingerprint.size = bytes.size();
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  // crc32 takes a uInt length: feed it in pieces that fit.
  while (left > 0) {
    const uInt piece = left > UINT_MAX ? UINT_MAX : static_cast<uInt>(left);
    crc = crc32(crc, data, piece);
    data += piece;
    left -= piece;
  }
  fingerprint.crc = static_cast<uint32_t>(crc);
  return fingerprint;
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
