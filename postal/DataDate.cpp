// Reading and writing KadrelD.txt, the dates of the data files' data.
#include "postal/DataDate.h"

#include <cctype>

#include "files/AtomicSave.h"
#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "text/StringList.h"

namespace brevanto {

namespace {

bool IsDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The date file's lines; none when it is missing or cannot be read.
cp932::TStringList DateLines(const std::string& dataDir) {
  cp932::TStringList lines;
  try {
    const std::string path = dataDir + kDateFileName;
    // Two short lines: anything much larger is not a date file.
    if (FileFound(path)) lines.AssignText(ReadFileBytes(path, 64 * 1024));
  } catch (const StoreError&) {
    // The date is a help to the reader, not part of the data: unknown.
  }
  return lines;
}

bool IsLineFor(std::string_view line, const std::string& name) {
  return line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ';
}

}  // namespace

std::string ReadDataDate(const std::string& dataDir, const std::string& dataFileName) {
  const cp932::TStringList lines = DateLines(dataDir);
  for (size_t i = 0; i < lines.Count(); ++i) {
    if (!IsLineFor(lines[i], dataFileName)) continue;
    const std::string_view date = lines[i].substr(dataFileName.size() + 1);
    return IsDate(date) ? std::string(date) : std::string();
  }
  return std::string();
}

void RecordDataDate(const std::string& dataPath, const std::string& date) {
  const size_t slash = dataPath.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : dataPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? dataPath : dataPath.substr(slash + 1);
  const cp932::TStringList old = DateLines(dir);
  cp932::TStringList lines;
  for (size_t i = 0; i < old.Count(); ++i)
    if (!IsLineFor(old[i], name) && !old[i].empty()) lines.Add(old[i]);
  if (IsDate(date)) lines.Add(name + " " + date);
  cp932::SortLines(lines);  // KadrelA.txt before KadrelO.txt, whatever order they came in
  cp932::SaveLines(lines, dir + kDateFileName);
}

}  // namespace brevanto
