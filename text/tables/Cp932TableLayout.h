// The shape of the CP932 <-> Unicode tables that are generated when the
// program is built (see MakeCp932Tables.cpp).
#pragma once

#include <cstdint>

namespace brevanto::cp932tables {

constexpr char16_t kReplacement = 0xFFFD;

// One row of 256 trail bytes per lead byte, 81-9F then E0-FC.
constexpr int kPairRows = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr int RowOfLead(int lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }
constexpr int LeadOfRow(int row) { return row < 0x9F - 0x81 + 1 ? row + 0x81 : row - (0x9F - 0x81 + 1) + 0xE0; }

// Byte -> character; U+FFFD for a lead byte and for bytes CP932 leaves undefined.
extern const char16_t kSingle[256];
// Lead and trail byte -> character; U+FFFD for an undefined pair.
extern const char16_t kPairs[kPairRows * 256];
// Lead and trail byte -> the character's UTF-8 bytes, the first in the
// lowest byte, and their count in the highest; 0 for an undefined pair.
extern const uint32_t kPairsUtf8[kPairRows * 256];
// Character of the Basic Multilingual Plane -> CP932 code (one byte below
// 0x100); 0 where CP932 has none, and for NUL.
extern const uint16_t kEncode[65536];

}  // namespace brevanto::cp932tables
