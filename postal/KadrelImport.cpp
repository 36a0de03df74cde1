// TqvKadrel's import: one session into the store's data folder, or any.
#include "postal/Kadrel.h"
#include "postal/import/ImportSession.h"

namespace brevanto {

LoadStatus TqvKadrel::Import(const std::string& areaCsvPath, const std::string& orgCsvPath) {
  return ImportInto(DataDir_, areaCsvPath, orgCsvPath, PumpMessages);
}

LoadStatus TqvKadrel::ImportInto(const std::string& dataDir, const std::string& areaCsvPath,
                                 const std::string& orgCsvPath, const std::function<void()>& pump) {
  ImportSession session(dataDir, pump);
  const bool areaWritten = session.ImportArea(areaCsvPath);
  const bool orgWritten = session.ImportOrganization(orgCsvPath);
  return CombineStatus(areaWritten, orgWritten);
}

}  // namespace brevanto
