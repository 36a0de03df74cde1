// Reading and writing the town index's file.
#include "postal/address/TownIndexFile.h"

#include <new>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/address/TownIndexLayout.h"

namespace brevanto::address {

std::optional<TownIndex> ReadTownIndexFile(const std::string& path, std::string_view areaText,
                                           const DataFingerprint& areaFingerprint) {
  try {
    return TownIndex::Adopt(areaText, areaFingerprint,
                            ReadRegularFileAtMost(path, TownIndexLayout::MostBytesFor(areaText.size())));
  } catch (const StoreError&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool SaveTownIndexFile(const std::string& path, const TownIndex& index) {
  const std::string_view bytes = index.Bytes();
  if (bytes.size() > TownIndexLayout::MostBytesFor(TownIndexLayout::HeaderOf(bytes.data()).areaSize)) return false;
  SaveFileAtomically(path, bytes);
  return true;
}

}  // namespace brevanto::address
