// TqvKadrel: construction, loading and status.
#include "Kadrel.h"

namespace brevanto {

const char* const kAreaFileName = "KadrelA.txt";
const char* const kOrgFileName = "KadrelO.txt";

TqvKadrel::TqvKadrel(const std::string& dataDir) : DataDir_(dataDir.empty() ? ProgramDir() : dataDir) {
  Status_ = Load();
}

TqvKadrel::~TqvKadrel() = default;

int TqvKadrel::CombineStatus(bool areaPresent, bool orgPresent) {
  if (areaPresent) return orgPresent ? kStatusBoth : kStatusAreaOnly;
  return orgPresent ? kStatusOrgOnly : kStatusNone;
}

int TqvKadrel::Load() {
  // Only the lines are counted: a search scans the bytes in place.
  const std::string areaPath = DataDir_ + kAreaFileName;
  if (FileFound(areaPath)) AreaText_.Open(areaPath);
  if (AreaText_.LineCount() % 2 != 0) return kStatusAreaLineCount;
  AreaCount_ = static_cast<int>(AreaText_.LineCount() / 2);

  const std::string orgPath = DataDir_ + kOrgFileName;
  if (FileFound(orgPath)) OrgText_.Open(orgPath);
  if (OrgText_.LineCount() % 3 != 0) return kStatusOrgLineCount;
  OrgCount_ = static_cast<int>(OrgText_.LineCount() / 3);

  return CombineStatus(AreaCount_ != 0, OrgCount_ != 0);
}

namespace {

const TStringList& LinesOf(const LineText& text, std::unique_ptr<TStringList>& lines) {
  if (!lines) {
    lines = std::make_unique<TStringList>();
    SplitLines(*lines, text.Text());
  }
  return *lines;
}

}  // namespace

const TStringList& TqvKadrel::AreaLines() const { return LinesOf(AreaText_, AreaLines_); }
const TStringList& TqvKadrel::OrgLines() const { return LinesOf(OrgText_, OrgLines_); }

}  // namespace brevanto
