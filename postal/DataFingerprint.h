// What ties a file made from a data file (its readings, its town index) to
// that data file's exact content: the size and a CRC-32 of its bytes. A date
// alone lets another data set's file, or a file left from an interrupted
// import, pass as current; the fingerprint does not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevanto {

struct DataFingerprint {
  uint64_t size = 0;
  uint32_t crc = 0;

  bool operator==(const DataFingerprint& other) const { return size == other.size && crc == other.crc; }
  bool operator!=(const DataFingerprint& other) const { return !(*this == other); }
};

// The fingerprint of a data file's bytes as they were read (about 1 ms for
// the whole country's area file).
DataFingerprint FingerprintOf(std::string_view bytes);

// The CRC-32 (zlib's) of `bytes`, continuing from `crc`: files made from
// the data carry it of their own bytes, so that a changed bit is found
// before a search reads it.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// "size crc" with the CRC as 8 lower-case hex digits, e.g. "5612345 0a1b2c3d":
// one line's worth of ASCII for a file's header.
std::string FingerprintText(const DataFingerprint& fingerprint);

// The fingerprint that FingerprintText wrote, or nothing for any other text.
std::optional<DataFingerprint> ParseFingerprint(std::string_view text);

}  // namespace brevanto
