// The town index's file, KadrelAT.bin beside the area data file: the
// index's block (TownIndexLayout.h) as the import built it, so that a
// process that reads addresses takes the index as it is read instead of
// building it. The block carries the fingerprint of the area data file it
// was made from; a file that does not fit the data loaded is left unused.
// After the block, a trailer of 16 bytes holds the CRC-32 of the block, so
// that a file changed after the import (one bit in a town's entry) is left
// unused too, as is a file an older version wrote without one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "postal/address/TownIndex.h"

namespace brevanto::address {

// The index in `path` when it was made, by this version, from exactly
// `areaText`. Nothing, at once and without a message, for a file that is
// missing, cannot be read, whose bytes do not have the CRC its trailer
// holds, is not a regular file (a FIFO is never waited
// on), is larger than any index of that data, was made from other data or
// by another version, or does not fit in memory: the caller builds the
// index instead, which answers the same. `areaFingerprint` is
// FingerprintOf(areaText), which the caller may hold already.
std::optional<TownIndex> ReadTownIndexFile(const std::string& path, std::string_view areaText,
                                           const DataFingerprint& areaFingerprint);

// Writes the index's block to `path` atomically and returns true. Throws
// StoreError naming the file. An index larger than a read would accept (of
// data whose records are a few bytes each) is not written: false.
bool SaveTownIndexFile(const std::string& path, const TownIndex& index);

}  // namespace brevanto::address
