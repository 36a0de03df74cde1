// An import phase by phase: each reads its CSV file whole, converts every
// line, sorts the converted lines and writes the data file in one save that
// replaces the old file only once the new one is complete. One import at a
// time runs in a data folder.
#include "postal/import/ImportSession.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "files/AtomicSave.h"
#include "files/DataFileNames.h"
#include "files/DataFolderLock.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/DataDate.h"
#include "postal/DataFingerprint.h"
#include "postal/LineText.h"
#include "postal/RecordLines.h"
#include "postal/address/TownIndexFile.h"
#include "postal/import/CsvRecords.h"
#include "postal/import/ImportSource.h"
#include "postal/reading/ReadingRecords.h"
#include "postal/reading/ReadingsFile.h"

namespace brevanto {

namespace {

// One phase of the import: which file it reads, how a line is converted,
// how many data-file lines a record has and how they are cut out.
struct Phase {
  const std::string& csvPath;
  const std::string dataPath;
  const std::string readingsPath;
  const std::string dataDir;
  const char* readingsName;
  bool (*convert)(std::string_view, cp932::TStringList&, std::string&);
  size_t linesPerRecord;
  bool organization;
};

StoreError MissingItems(const std::string& csvPath, size_t lineNumber, size_t items) {
  return StoreError(StoreErrorKind::BadLine, csvPath, 0, lineNumber,
                    "an organization needs a code, an address and a name, but the line gives " + std::to_string(items) +
                        " of them (one is empty)");
}

// Runs one phase; returns true when it wrote the data file. Input and
// working lists live only inside, so every way out releases them.
bool RunPhase(const Phase& phase, const std::function<void()>& progress) {
  auto Tick = [&progress] {
    if (progress) progress();
  };
  if (!FileFound(phase.csvPath)) return false;

  cp932::TStringList converted;
  std::vector<std::string> readings;  // one per converted line
  std::string date;
  {
    cp932::TStringList lines;
    TImportSource source = ReadImportSource(phase.csvPath, progress);
    date = std::move(source.Date);
    SplitCsvLines(std::move(source.Text), phase.csvPath, lines);
    if (lines.Empty()) return false;
    converted.Reserve(lines.Count(), lines.Arena().size());
    cp932::TStringList fields;
    std::string line;
    // A town name cut over several lines needs the lines after it.
    std::vector<std::string> areaReadings;
    if (!phase.organization) areaReadings = AreaReadings(lines);
    readings.reserve(lines.Count());
    for (size_t i = 0; i < lines.Count(); ++i) {
      Tick();
      // A line with too few fields, or without a postal code where the code
      // belongs, is not a record and is skipped; anything else that goes
      // wrong (memory) ends the import rather than silently losing the line.
      if (!phase.convert(lines[i], fields, line)) continue;
      if (phase.organization) {
        // Checked here, where the line number is still known, rather than
        // after sorting; the outcome is the same: nothing is written.
        std::string_view items[3];
        const int found = ReadFields(line, items, 3, fields);
        if (found < 3) throw MissingItems(phase.csvPath, i + 1, static_cast<size_t>(found));
      }
      converted.Add(line);
      readings.push_back(phase.organization ? OrgReading(lines[i], fields) : std::move(areaReadings[i]));
    }
  }
  if (converted.Empty()) return false;

  // Sorted as SortLines sorts, with each line's reading kept beside it.
  std::vector<uint32_t> order(converted.Count());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return cp932::LineLess(converted[a], converted[b]); });
  {
    cp932::TStringList sorted;
    sorted.Reserve(converted.Count(), converted.Arena().size());
    std::vector<std::string> sortedReadings(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      sorted.Add(converted[order[i]]);
      sortedReadings[i] = std::move(readings[order[i]]);
    }
    converted = std::move(sorted);
    readings = std::move(sortedReadings);
  }
  Tick();

  cp932::TStringList records;
  records.Reserve(converted.Count() * phase.linesPerRecord, converted.Arena().size());
  cp932::TStringList items;
  for (size_t i = 0; i < converted.Count(); ++i) {
    Tick();
    if (!phase.organization) {
      AppendAreaRecord(converted[i], records);
    } else if (!AppendOrgRecord(converted[i], items, records)) {
      // Not reached: the first pass checked every line.
      throw StoreError(StoreErrorKind::BadFile, phase.csvPath, 0, 0,
                       "an organization line gives fewer than three items");
    }
  }
  converted = cp932::TStringList();  // release before the save builds its text
  // The data file's bytes, built here so that the readings carry their
  // fingerprint: a readings file is used only with the data file it was
  // made from, whatever interrupts the import.
  DataFingerprint fingerprint;
  {
    std::string text;
    size_t bytes = 0;
    for (size_t i = 0; i < records.Count(); ++i) bytes += records[i].size() + 2;
    text.reserve(bytes);
    for (size_t i = 0; i < records.Count(); ++i) {
      text.append(records[i]);
      text.append("\r\n");
    }
    records = cp932::TStringList();
    SaveFileAtomically(phase.dataPath, text);
    fingerprint = FingerprintOf(text);
  }
  RecordDataDate(phase.dataPath, date);
  // Readings a date file still lists from before they carried a fingerprint.
  if (!ReadDataDate(phase.dataDir, phase.readingsName).empty()) RecordDataDate(phase.readingsPath, "");
  // The old readings file, made from other data, is never used with this
  // one; a new one that cannot be written leaves reading search gone, which
  // the caller must hear of (an update then records nothing and fetches the
  // set again next time).
  try {
    SaveReadings(phase.readingsPath, readings, !phase.organization, fingerprint);
  } catch (const std::bad_alloc&) {
    throw StoreError(StoreErrorKind::NoMemory, phase.readingsPath);
  }
  return true;
}

// Errors from a phase that do not already name a file get the CSV file's name.
bool RunPhaseNamed(const Phase& phase, const std::function<void()>& progress) {
  try {
    return RunPhase(phase, progress);
  } catch (const StoreError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw StoreError(StoreErrorKind::NoMemory, phase.csvPath);
  } catch (const std::length_error&) {
    throw StoreError(StoreErrorKind::TooLarge, phase.csvPath);
  } catch (const std::exception& e) {
    throw StoreError(StoreErrorKind::BadFile, phase.csvPath, 0, 0, e.what());
  }
}

}  // namespace

ImportSession::ImportSession(const std::string& dataDir, std::function<void()> progress)
    : dataDir_(dataDir), progress_(std::move(progress)), lock_(FolderOf(dataDir + kAreaFileName)) {
  RemoveStaleSaves(dataDir_ + kAreaFileName);
  RemoveStaleSaves(dataDir_ + kOrgFileName);
  RemoveStaleSaves(dataDir_ + kDateFileName);
  RemoveStaleSaves(dataDir_ + kAreaReadingsFileName);
  RemoveStaleSaves(dataDir_ + kOrgReadingsFileName);
  RemoveStaleSaves(dataDir_ + kAreaTownsFileName);
  RemoveStaleSaves(dataDir_ + kAreaDownloadName);
  RemoveStaleSaves(dataDir_ + kOrgDownloadName);
}

bool ImportSession::ImportArea(const std::string& areaCsvPath) {
  return RunPhaseNamed({areaCsvPath, dataDir_ + kAreaFileName, dataDir_ + kAreaReadingsFileName, dataDir_,
                        kAreaReadingsFileName, ConvertAreaLine, kAreaRecordLines, false},
                       progress_);
}

bool ImportSession::ImportOrganization(const std::string& orgCsvPath) {
  return RunPhaseNamed({orgCsvPath, dataDir_ + kOrgFileName, dataDir_ + kOrgReadingsFileName, dataDir_,
                        kOrgReadingsFileName, ConvertOrgLine, kOrgRecordLines, true},
                       progress_);
}

bool ImportSession::WriteTownIndex() {
  const std::string areaPath = dataDir_ + kAreaFileName;
  const std::string indexPath = dataDir_ + kAreaTownsFileName;
  if (!FileFound(areaPath)) return false;
  try {
    // The area file read back as the store reads it, so that the index's
    // fingerprint is that of the bytes a store will load.
    LineText area;
    area.Open(areaPath);
    if (area.LineCount() == 0 || area.LineCount() % kAreaRecordLines != 0) return false;
    return address::SaveTownIndexFile(indexPath, address::TownIndex(area.Text()));
  } catch (const StoreError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw StoreError(StoreErrorKind::NoMemory, indexPath);
  } catch (const std::length_error&) {
    throw StoreError(StoreErrorKind::TooLarge, indexPath);
  }
}

}  // namespace brevanto
