// Writing and reading the readings files.
#include "postal/reading/ReadingsFile.h"

#include <algorithm>
#include <unordered_map>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/reading/ReadingKeys.h"
#include "text/FindBytes.h"
#include "text/TextOperations.h"

namespace brevanto {

void SaveReadings(const std::string& path, const std::vector<std::string>& readings, bool area) {
  cp932::TStringList lines;
  size_t bytes = 0;
  for (const auto& r : readings) bytes += r.size();
  lines.Reserve(3 * readings.size(), 3 * bytes + 3 * readings.size());
  for (const auto& r : readings) lines.Add(r);
  for (const auto& r : readings) lines.Add(PackedKanaKey(r));
  // An area's romaji key is its parts' keys run together; the prefectures
  // and cities repeat, so each of them is keyed once.
  std::unordered_map<std::string_view, std::string> parts;
  std::string key;
  for (const auto& r : readings) {
    if (!area) {
      lines.Add(RomajiKeyOfReading(r, false));
      continue;
    }
    key.clear();
    const std::string_view reading(r);
    for (size_t start = 0, n = 0; start <= reading.size(); ++n) {
      const size_t end = std::min(reading.find(' ', start), reading.size());
      const std::string_view part = reading.substr(start, end - start);
      if (n >= 2) {
        key += RomajiKeyOfReading(part, false);
      } else {
        auto it = parts.find(part);
        if (it == parts.end()) it = parts.emplace(part, RomajiKeyOfReading(part, false)).first;
        key += it->second;
      }
      start = end + 1;
    }
    lines.Add(key);
  }
  cp932::SaveLines(lines, path);
}

bool TReadings::Load(const std::string& path, size_t records, bool area) {
  lines_ = cp932::TStringList();
  records_ = 0;
  try {
    cp932::TStringList lines;
    cp932::LoadLines(lines, path);
    if (lines.Count() != 3 * records || records == 0) return false;
    // Keys made by another version of the keys would never match a query:
    // the first record's keys must be what this version makes of its reading.
    if (lines[records] != PackedKanaKey(lines[0]) || lines[2 * records] != RomajiKeyOfReading(lines[0], area))
      return false;
    lines_ = std::move(lines);
    records_ = records;
    return true;
  } catch (const StoreError&) {
    return false;  // searched without readings, as a folder that has none
  }
}

void TReadings::Find(std::string_view key, bool kana, std::vector<uint32_t>& records) const {
  if (key.empty() || records_ == 0) return;
  const size_t first = kana ? records_ : 2 * records_;
  const std::string_view arena = lines_.Arena();
  const size_t begin = lines_.Offset(first);
  const size_t end = lines_.Offset(first + records_ - 1) + lines_[first + records_ - 1].size();
  size_t line = first;
  for (size_t from = begin; from < end;) {
    const size_t found = FindBytes(arena.substr(from, end - from), key);
    if (found == std::string_view::npos) break;
    const size_t pos = from + found;
    // The hit's line: the last at or after the previous hit's that begins
    // at or before it (hits come in order; few lines hold one).
    size_t lo = line, hi = first + records_;
    while (hi - lo > 1) {
      const size_t mid = lo + (hi - lo) / 2;
      if (lines_.Offset(mid) <= pos) lo = mid;
      else hi = mid;
    }
    line = lo;
    const size_t start = lines_.Offset(line);
    const std::string_view text = lines_[line];
    if (pos + key.size() > start + text.size()) {  // runs past the line's end
      from = pos + 1;
      continue;
    }
    records.push_back(static_cast<uint32_t>(line - first));
    if (line + 1 >= first + records_) break;
    from = lines_.Offset(line + 1);
  }
}

}  // namespace brevanto
