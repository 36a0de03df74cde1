// The date of the data in each data file, kept in "KadrelD.txt" beside them.
//
// The file is plain ASCII, one line per data file, each line the data file's
// name, one space and the date of the postal data it was made from:
//
//   KadrelA.txt 2026-05-22
//   KadrelO.txt 2026-05-26
//
// The import rewrites it (atomically) right after each data file it writes.
// A data folder without it, or a line missing or unreadable, means the date is
// unknown; the data files themselves never depend on it.
#pragma once

#include <string>

namespace brevanto {

// The date recorded for the data file `dataFileName` in `dataDir` (ending
// with "/"), as "YYYY-MM-DD", or "" when unknown. Never throws for a missing
// or unreadable date file: the date is then unknown.
std::string ReadDataDate(const std::string& dataDir, const std::string& dataFileName);

// Records `date` ("YYYY-MM-DD", or "" for unknown, which removes the line)
// for the data file at `dataPath`, keeping the lines of the other data files.
// Throws StoreError when the date file cannot be written.
void RecordDataDate(const std::string& dataPath, const std::string& date);

}  // namespace brevanto
