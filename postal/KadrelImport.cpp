// TqvKadrel's import: one session into the store's data folder, or any.
#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "postal/import/ImportSession.h"

namespace brevanto {

LoadStatus TqvKadrel::Import(const std::string& areaCsvPath, const std::string& orgCsvPath,
                             const ImportProgress& progress) {
  return ImportInto(DataDir_, areaCsvPath, orgCsvPath, progress);
}

LoadStatus TqvKadrel::ImportInto(const std::string& dataDir, const std::string& areaCsvPath,
                                 const std::string& orgCsvPath, const ImportProgress& progress) {
  ImportSession session(dataDir, progress);
  const bool areaWritten = session.ImportArea(areaCsvPath);
  if (areaWritten) {
    try {
      session.WriteTownIndex();
    } catch (const StoreError&) {
      // Nothing lost: without the file, reading addresses builds the index.
    }
  }
  const bool orgWritten = session.ImportOrganization(orgCsvPath);
  return CombineStatus(areaWritten, orgWritten);
}

}  // namespace brevanto
