// One import into a data folder, phase by phase, for callers that report
// each phase as it ends (the command-line program). TqvKadrel::ImportInto
// runs both phases in one session.
#pragma once

#include <functional>
#include <string>

#include "files/DataFolderLock.h"

namespace brevanto {

class ImportSession {
 public:
  // Takes the data folder's lock for the session's life (StoreError Busy
  // while another import holds it) and removes what killed imports left
  // there. `dataDir` is taken as TqvKadrel takes it: the file names are
  // appended to it as they are.
  ImportSession(const std::string& dataDir, std::function<void()> progress);

  // Each converts its CSV file (an empty or missing path is skipped) into its
  // data file and returns true when it wrote the data file.
  bool ImportArea(const std::string& areaCsvPath);
  bool ImportOrganization(const std::string& orgCsvPath);

 private:
  std::string dataDir_;
  std::function<void()> progress_;
  DataFolderLock lock_;
};

}  // namespace brevanto
