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
  // while another import holds it) and removes what killed imports and updates left
  // there. `dataDir` is taken as TqvKadrel takes it: the file names are
  // appended to it as they are.
  ImportSession(const std::string& dataDir, std::function<void()> progress);

  // Each converts its CSV file (an empty or missing path is skipped) into its
  // data file and its readings file, and returns true when it wrote them. A
  // readings file that cannot be written is an error (StoreError naming it)
  // like the data file's own, although the data file is then in place: the
  // caller must not take the import as done.
  bool ImportArea(const std::string& areaCsvPath);
  bool ImportOrganization(const std::string& orgCsvPath);
  // Writes the index of towns (KadrelAT.bin) of the area data file in the
  // folder, so that reading addresses need not build it; true when written.
  // A phase of its own: when it fails (StoreError naming the index file),
  // the data files stay as the other phases left them, and reading
  // addresses builds the index instead.
  bool WriteTownIndex();

 private:
  std::string dataDir_;
  std::function<void()> progress_;
  DataFolderLock lock_;
};

}  // namespace brevanto
