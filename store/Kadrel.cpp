// TqvKadrel: construction, loading and status.
#include "Kadrel.h"

namespace brevanto {

const char* const kAreaFileName = "KadrelA.txt";
const char* const kOrgFileName = "KadrelO.txt";

TqvKadrel::TqvKadrel(const std::string& dataDir) : DataDir_(dataDir.empty() ? ProgramDir() : dataDir) {
  Status_ = Load();
  LoadDates();
}

TqvKadrel::~TqvKadrel() = default;

int TqvKadrel::CombineStatus(bool areaPresent, bool orgPresent) {
  if (areaPresent) return orgPresent ? kStatusBoth : kStatusAreaOnly;
  return orgPresent ? kStatusOrgOnly : kStatusNone;
}

int TqvKadrel::Load() {
  const std::string areaPath = DataDir_ + kAreaFileName;
  // Each record is laid out as its result line, so that a search scans the
  // data in place.
  if (FileFound(areaPath)) {
    LoadLines(AreaLines_, areaPath);
    AreaLines_.JoinRecords(2);
  }
  if (AreaLines_.Count() % 2 != 0) return kStatusAreaLineCount;
  AreaCount_ = static_cast<int>(AreaLines_.Count() / 2);

  const std::string orgPath = DataDir_ + kOrgFileName;
  if (FileFound(orgPath)) {
    LoadLines(OrgLines_, orgPath);
    OrgLines_.JoinRecords(3);
  }
  if (OrgLines_.Count() % 3 != 0) return kStatusOrgLineCount;
  OrgCount_ = static_cast<int>(OrgLines_.Count() / 3);

  return CombineStatus(AreaCount_ != 0, OrgCount_ != 0);
}

}  // namespace brevanto
