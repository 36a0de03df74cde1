// Reading and writing the town index's file.
#include "postal/address/TownIndexFile.h"

#include <new>
#include <utility>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/address/TownIndexLayout.h"

namespace brevanto::address {

namespace {

// The trailer after the block: a mark, the CRC-32 of the block in
// little-endian order, four zero bytes (the file stays a multiple of 8).
constexpr std::string_view kTrailerMark = "BRVTCRC1";
constexpr size_t kTrailerSize = 16;

std::string TrailerOf(std::string_view block) {
  std::string trailer(kTrailerMark);
  const uint32_t crc = Crc32(block);
  for (int i = 0; i < 4; ++i) trailer += static_cast<char>((crc >> (8 * i)) & 0xFF);
  trailer.append(4, '\0');
  return trailer;
}

}  // namespace

std::optional<TownIndex> ReadTownIndexFile(const std::string& path, std::string_view areaText,
                                           const DataFingerprint& areaFingerprint) {
  try {
    FileBytes bytes = ReadRegularFileAtMost(path, TownIndexLayout::MostBytesFor(areaText.size()) + kTrailerSize);
    // Its own bytes checked first: a changed bit in a town's entry passes
    // every check of the block's structure and answers wrongly.
    if (bytes.Size() < kTrailerSize) return std::nullopt;
    const size_t blockSize = bytes.Size() - kTrailerSize;
    const std::string_view block = bytes.View().substr(0, blockSize);
    if (bytes.View().substr(blockSize) != TrailerOf(block)) return std::nullopt;
    bytes.SetSize(blockSize);
    return TownIndex::Adopt(areaText, areaFingerprint, std::move(bytes));
  } catch (const StoreError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool SaveTownIndexFile(const std::string& path, const TownIndex& index) {
  const std::string_view bytes = index.Bytes();
  if (bytes.size() > TownIndexLayout::MostBytesFor(TownIndexLayout::HeaderOf(bytes.data()).areaSize)) return false;
  std::string file;
  file.reserve(bytes.size() + kTrailerSize);
  file.append(bytes);
  file += TrailerOf(bytes);
  SaveFileAtomically(path, file);
  return true;
}

}  // namespace brevanto::address
