// Import: converts KEN_ALL.CSV and JIGYOSYO.CSV (or their archives, or the
// UTF-8 edition: ImportSource.h) into KadrelA.txt and KadrelO.txt, and
// records the data's date in KadrelD.txt. Each phase reads its CSV file whole, converts every line,
// sorts the converted lines and writes the data file in one save that
// replaces the old file only once the new one is complete. One import at a
// time runs in a data folder (ImportSession).
#include "Import.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "DataDate.h"
#include "ImportSource.h"
#include "ImportSession.h"
#include "Kadrel.h"
#include "StoreError.h"

namespace brevanto {

using namespace std::string_view_literals;

const std::string_view kNoTownArea =
    "\x88\xC8\x89\xBA\x82\xC9\x8C\x66\x8D\xDA\x82\xAA\x82\xC8\x82\xA2\x8F\xEA\x8D\x87"sv;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x20; }

// The first `want` fields of a line as views: from PeekCommaFields, or from a
// full split into `list` when a field holds a doubled quote. Returns the
// number of fields.
int ReadFields(std::string_view line, std::string_view* fields, int want, cp932::TStringList& list) {
  const int found = PeekCommaFields(line, fields, want);
  if (found >= 0) return found;
  cp932::SplitCommaText(line, list);
  const int n = static_cast<int>(std::min<size_t>(list.Count(), static_cast<size_t>(want)));
  for (int i = 0; i < n; ++i) fields[i] = list[static_cast<size_t>(i)];
  return n;
}

}  // namespace

bool IsPostalCode(std::string_view field) {
  if (field.size() != 7) return false;
  for (const char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

void SplitCsvLines(std::string bytes, const std::string& csvPath, cp932::TStringList& lines) {
  // Splitting would end the text at a NUL, and the import would then report
  // success with the lines before it: a damaged or wrong file must not pass.
  const void* nul = std::memchr(bytes.data(), 0, bytes.size());
  if (nul) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - bytes.data());
    cp932::TStringList before;
    before.AssignText(bytes.substr(0, at));
    // The NUL's line: after the last complete line before it, or that last
    // line itself when no line end stands between them.
    const bool atLineStart = at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
    const size_t line = before.Count() + (atLineStart ? 1 : 0);
    throw StoreError(StoreErrorKind::BadLine, csvPath, 0, line, "the line holds a NUL byte");
  }
  lines.AssignText(std::move(bytes));
}

int PeekCommaFields(std::string_view text, std::string_view* fields, int want) {
  const size_t n = text.size();
  const char* t = text.data();
  size_t i = 0;
  int count = 0;
  while (i < n && IsBlank(t[i])) ++i;
  while (i < n && count < want) {
    if (t[i] == '"') {
      const size_t start = ++i;
      const void* quote = std::memchr(t + i, '"', n - i);
      if (!quote) {  // an unclosed quote runs to the end
        fields[count++] = text.substr(start);
        i = n;
      } else {
        const size_t end = static_cast<const char*>(quote) - t;
        if (end + 1 < n && t[end + 1] == '"') return -1;
        fields[count++] = text.substr(start, end - start);
        i = end + 1;
      }
    } else {
      const size_t start = i;
      while (i < n && t[i] != ',' && !IsBlank(t[i])) ++i;
      fields[count++] = text.substr(start, i - start);
    }
    while (i < n && IsBlank(t[i])) ++i;
    if (i < n && t[i] == ',') {
      ++i;
      while (i < n && IsBlank(t[i])) ++i;
      // A comma that is the last byte leaves an empty last field.
      if (i == n && t[n - 1] == ',' && count < want) fields[count++] = std::string_view();
    }
  }
  return count;
}

bool ConvertAreaLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out) {
  std::string_view f[kAreaFieldsNeeded];
  if (ReadFields(csvLine, f, kAreaFieldsNeeded, fields) < static_cast<int>(kAreaFieldsNeeded)) return false;
  if (!IsPostalCode(f[2])) return false;
  out.clear();
  out.append(f[2]);
  out.push_back(' ');
  out.append(f[6]);
  out.append(f[7]);
  if (f[8] != kNoTownArea) out.append(f[8]);
  out = TqvKadrel::Normalize(out, NormalizeKind::Area);
  return true;
}

bool ConvertOrgLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out) {
  std::string_view f[kOrgFieldsNeeded];
  if (ReadFields(csvLine, f, kOrgFieldsNeeded, fields) < static_cast<int>(kOrgFieldsNeeded)) return false;
  if (!IsPostalCode(f[7])) return false;
  out.clear();
  out.append(f[7]);
  out.push_back(' ');
  for (size_t i = 3; i <= 6; ++i) out.append(f[i]);
  out.push_back(' ');
  out.append(f[2]);
  out = TqvKadrel::Normalize(out, NormalizeKind::Organization);
  return true;
}

void AppendAreaRecord(std::string_view converted, cp932::TStringList& out) {
  const auto length = static_cast<long long>(converted.size());
  out.Add(cp932::SubText(converted, 1, 7));
  out.Add(cp932::SubText(converted, 9, length - 8));
}

bool AppendOrgRecord(std::string_view converted, cp932::TStringList& items, cp932::TStringList& out) {
  std::string_view item[3];
  if (ReadFields(converted, item, 3, items) < 3) return false;
  for (const auto& i : item) out.Add(i);
  return true;
}

namespace {

// One phase of the import: which file it reads, how a line is converted,
// how many data-file lines a record has and how they are cut out.
struct Phase {
  const std::string& csvPath;
  const std::string dataPath;
  bool (*convert)(std::string_view, cp932::TStringList&, std::string&);
  size_t linesPerRecord;
  bool organization;
};

StoreError MissingItems(const std::string& csvPath, size_t lineNumber, size_t items) {
  return StoreError(StoreErrorKind::BadLine, csvPath, 0, lineNumber,
                    "an organization needs a code, an address and a name, but the line gives " +
                        std::to_string(items) + " of them (one is empty)");
}

// Runs one phase; returns true when it wrote the data file. Input and
// working lists live only inside, so every way out releases them.
bool RunPhase(const Phase& phase, const std::function<void()>& pump) {
  auto Pump = [&pump] {
    if (pump) pump();
  };
  if (!FileFound(phase.csvPath)) return false;

  cp932::TStringList converted;
  std::string date;
  {
    cp932::TStringList lines;
    TImportSource source = ReadImportSource(phase.csvPath, pump);
    date = std::move(source.Date);
    SplitCsvLines(std::move(source.Text), phase.csvPath, lines);
    if (lines.Empty()) return false;
    converted.Reserve(lines.Count(), lines.Arena().size());
    cp932::TStringList fields;
    std::string line;
    for (size_t i = 0; i < lines.Count(); ++i) {
      Pump();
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
    }
  }
  if (converted.Empty()) return false;

  cp932::SortLines(converted);
  Pump();

  cp932::TStringList records;
  records.Reserve(converted.Count() * phase.linesPerRecord, converted.Arena().size());
  cp932::TStringList items;
  for (size_t i = 0; i < converted.Count(); ++i) {
    Pump();
    if (!phase.organization) {
      AppendAreaRecord(converted[i], records);
    } else if (!AppendOrgRecord(converted[i], items, records)) {
      // Not reached: the first pass checked every line.
      throw StoreError(StoreErrorKind::BadFile, phase.csvPath, 0, 0,
                       "an organization line gives fewer than three items");
    }
  }
  converted = cp932::TStringList();  // release before the save builds its text
  cp932::SaveLines(records, phase.dataPath);
  RecordDataDate(phase.dataPath, date);
  return true;
}

// Errors from a phase that do not already name a file get the CSV file's name.
bool RunPhaseNamed(const Phase& phase, const std::function<void()>& pump) {
  try {
    return RunPhase(phase, pump);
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

LoadStatus TqvKadrel::Import(const std::string& areaCsvPath, const std::string& orgCsvPath) {
  return ImportInto(DataDir_, areaCsvPath, orgCsvPath, PumpMessages);
}

ImportSession::ImportSession(const std::string& dataDir, std::function<void()> pump)
    : dataDir_(dataDir), pump_(std::move(pump)), lock_(FolderOf(dataDir + kAreaFileName)) {
  RemoveStaleSaves(dataDir_ + kAreaFileName);
  RemoveStaleSaves(dataDir_ + kOrgFileName);
  RemoveStaleSaves(dataDir_ + kDateFileName);
}

bool ImportSession::ImportArea(const std::string& areaCsvPath) {
  return RunPhaseNamed({areaCsvPath, dataDir_ + kAreaFileName, ConvertAreaLine, 2, false}, pump_);
}

bool ImportSession::ImportOrganization(const std::string& orgCsvPath) {
  return RunPhaseNamed({orgCsvPath, dataDir_ + kOrgFileName, ConvertOrgLine, 3, true}, pump_);
}

LoadStatus TqvKadrel::ImportInto(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                          const std::function<void()>& pump) {
  ImportSession session(dataDir, pump);
  const bool areaWritten = session.ImportArea(areaCsvPath);
  const bool orgWritten = session.ImportOrganization(orgCsvPath);
  return CombineStatus(areaWritten, orgWritten);
}

}  // namespace brevanto
