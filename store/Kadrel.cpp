// TqvKadrel: construction, loading and status.
#include "Kadrel.h"

#include <new>
#include <stdexcept>

#include "StoreError.h"

namespace brevanto {

const char* const kAreaFileName = "KadrelA.txt";
const char* const kOrgFileName = "KadrelO.txt";

TqvKadrel::TqvKadrel(const std::string& dataDir) : DataDir_(dataDir.empty() ? ProgramDir() : dataDir) {
  Status_ = Load();
  LoadDates();
}

TqvKadrel::~TqvKadrel() = default;

namespace {

// Loads one data file and lays out its records. Running out of memory, or a
// file larger than a list can hold, is reported like every other load error:
// naming the file.
void LoadDataFile(TStringList& lines, const std::string& path, size_t linesPerRecord) {
  try {
    LoadLines(lines, path);
    lines.JoinRecords(linesPerRecord);
  } catch (const std::bad_alloc&) {
    throw StoreError(StoreErrorKind::NoMemory, path);
  } catch (const std::length_error&) {
    throw StoreError(StoreErrorKind::TooLarge, path);
  }
}

}  // namespace

LoadStatus TqvKadrel::CombineStatus(bool areaPresent, bool orgPresent) {
  if (areaPresent) return orgPresent ? LoadStatus::Both : LoadStatus::AreaOnly;
  return orgPresent ? LoadStatus::OrgOnly : LoadStatus::None;
}

LoadStatus TqvKadrel::Load() {
  const std::string areaPath = DataDir_ + kAreaFileName;
  // Each record is laid out as its result line, so that a search scans the
  // data in place.
  if (FileFound(areaPath)) LoadDataFile(AreaLines_, areaPath, 2);
  if (AreaLines_.Count() % 2 != 0) return LoadStatus::AreaLineCount;
  AreaCount_ = static_cast<int>(AreaLines_.Count() / 2);

  const std::string orgPath = DataDir_ + kOrgFileName;
  if (FileFound(orgPath)) LoadDataFile(OrgLines_, orgPath, 3);
  if (OrgLines_.Count() % 3 != 0) return LoadStatus::OrgLineCount;
  OrgCount_ = static_cast<int>(OrgLines_.Count() / 3);

  return CombineStatus(AreaCount_ != 0, OrgCount_ != 0);
}

}  // namespace brevanto
