// KadrelU.txt: the validators of the fetched data files.
#include "update/FetchState.h"

#include <vector>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "postal/DataDate.h"
#include "update/HttpFetch.h"

namespace brevanto {

const char* const kFetchStateFileName = "KadrelU.txt";

namespace {

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(sep, start);
    parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> StateLines(const std::string& dataDir) {
  std::vector<std::string> lines;
  try {
    const std::string path = dataDir + kFetchStateFileName;
    if (!FileFound(path)) return lines;
    for (auto& line : Split(ReadFileBytes(path), '\n')) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
  } catch (...) {
    lines.clear();
  }
  return lines;
}

// A value from a server's header goes into one field of one line, and is
// sent back only while short (a file kept by an earlier version may hold a
// long one).
bool FitsField(const std::string& s) { return s.find_first_of("\t\r\n") == std::string::npos; }
bool Sendable(const std::string& s) { return s.size() <= kMaxValidatorBytes; }

}  // namespace

TFetchValidators KnownValidators(const std::string& dataDir, const std::string& dataFileName, const std::string& url) {
  const std::string date = ReadDataDate(dataDir, dataFileName);
  if (date.empty() || !FileFound(dataDir + dataFileName)) return {};
  for (const auto& line : StateLines(dataDir)) {
    const auto f = Split(line, '\t');
    if (f.size() == 5 && f[0] == dataFileName && f[1] == AddressShown(url) && f[2] == date && Sendable(f[3]) &&
        Sendable(f[4]))
      return {f[3], f[4]};
  }
  return {};
}

void RecordValidators(const std::string& dataDir, const std::string& dataFileName, const std::string& url,
                      const TFetchValidators& validators) {
  std::string text;
  for (const auto& line : StateLines(dataDir))
    if (Split(line, '\t')[0] != dataFileName) text += line + "\n";
  const std::string date = ReadDataDate(dataDir, dataFileName);
  if (!date.empty() && !validators.Empty() && FitsField(AddressShown(url)) && FitsField(validators.Etag) &&
      FitsField(validators.LastModified) && Sendable(validators.Etag) && Sendable(validators.LastModified))
    text += dataFileName + "\t" + AddressShown(url) + "\t" + date + "\t" + validators.Etag + "\t" +
            validators.LastModified + "\n";
  SaveFileAtomically(dataDir + kFetchStateFileName, text);
}

}  // namespace brevanto
