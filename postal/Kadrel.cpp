// TqvKadrel: construction, loading and status.
#include "postal/Kadrel.h"

#include <sys/stat.h>

#include <cstdint>
#include <new>
#include <stdexcept>

#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/RecordLines.h"
#include "postal/reading/ReadingStore.h"

namespace brevanto {

TqvKadrel::TqvKadrel(const std::string& dataDir) : DataDir_(dataDir) {
  Status_ = Load();
  LoadDates();
  Readings_ = std::make_unique<TReadingStore>(AreaText_, static_cast<size_t>(AreaCount_), OrgText_,
                                              static_cast<size_t>(OrgCount_), DataDir_);
}

TqvKadrel::~TqvKadrel() = default;

namespace {

// Loads one data file. Running out of memory, or a file larger than the
// lists of its lines can hold, is reported like every other load error:
// naming the file.
// The whole country's area file is about 4 MB: a file of hundreds of
// megabytes is no data file of this program, and is refused before it is read.
constexpr uint64_t kMaxDataFileBytes = uint64_t{256} << 20;

void LoadDataFile(LineText& text, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxDataFileBytes)
    throw StoreError(StoreErrorKind::TooLarge, path);
  cp932::RefuseFileTooLargeForList(path);  // its lines may be asked for as a list
  try {
    text.Open(path);
  } catch (const std::bad_alloc&) {
    throw StoreError(StoreErrorKind::NoMemory, path);
  } catch (const std::length_error&) {
    throw StoreError(StoreErrorKind::TooLarge, path);
  }
}

}  // namespace

std::string TqvKadrel::Normalize(std::string_view text, NormalizeKind kind) { return brevanto::Normalize(text, kind); }

LoadStatus TqvKadrel::CombineStatus(bool areaPresent, bool orgPresent) {
  if (areaPresent) return orgPresent ? LoadStatus::Both : LoadStatus::AreaOnly;
  return orgPresent ? LoadStatus::OrgOnly : LoadStatus::None;
}

LoadStatus TqvKadrel::Load() {
  // Each file is read whole once; its lines are counted as it is read.
  const std::string areaPath = DataDir_ + kAreaFileName;
  if (FileFound(areaPath)) LoadDataFile(AreaText_, areaPath);
  if (AreaText_.LineCount() % kAreaRecordLines != 0) return LoadStatus::AreaLineCount;
  AreaCount_ = static_cast<int>(AreaText_.LineCount() / kAreaRecordLines);

  const std::string orgPath = DataDir_ + kOrgFileName;
  if (FileFound(orgPath)) LoadDataFile(OrgText_, orgPath);
  if (OrgText_.LineCount() % kOrgRecordLines != 0) return LoadStatus::OrgLineCount;
  OrgCount_ = static_cast<int>(OrgText_.LineCount() / kOrgRecordLines);

  return CombineStatus(AreaCount_ != 0, OrgCount_ != 0);
}

namespace {

const cp932::TStringList& LinesOf(const LineText& text, std::unique_ptr<cp932::TStringList>& lines) {
  if (!lines) {
    lines = std::make_unique<cp932::TStringList>();
    cp932::SplitLines(*lines, text.Text());
  }
  return *lines;
}

}  // namespace

const cp932::TStringList& TqvKadrel::AreaLines() const { return LinesOf(AreaText_, AreaLines_); }
const cp932::TStringList& TqvKadrel::OrgLines() const { return LinesOf(OrgText_, OrgLines_); }

void TqvKadrel::LoadDates() {
  if (AreaCount_ != 0) AreaDate_ = ReadDataDate(DataDir_, kAreaFileName);
  if (OrgCount_ != 0) OrgDate_ = ReadDataDate(DataDir_, kOrgFileName);
}

bool TqvKadrel::HasReadings() const { return Readings_->Present(); }

std::string TqvKadrel::ReadingOf(std::string_view line) const { return Readings_->ReadingOf(line); }

bool TqvKadrel::ReadingHolds(std::string_view line, std::string_view query) const {
  return Readings_->ReadingHolds(line, ReadingQueryOf(Normalize(query, NormalizeKind::Organization)));
}

}  // namespace brevanto
