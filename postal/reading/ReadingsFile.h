// The readings file of a record set ("KadrelAR.txt" beside "KadrelA.txt",
// "KadrelOR.txt" beside "KadrelO.txt"). For a data file of N records it
// holds 3 * N lines, CP932, CR LF after each, in three runs of N lines whose
// line i belongs to record i of the data file:
//
//   1. the reading as a person writes it (full-width katakana; an area's
//      prefecture, city and town parted by single ASCII spaces),
//   2. its packed kana key, 3. its romaji key (ReadingKeys.h),
//
// so that loading is one read and a hit maps to its record by line number.
// The import writes it right after its data file and records its date in
// KadrelD.txt; a readings file whose date differs from its data file's, or
// whose line count does not fit, is left unused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace brevanto {

// Writes the readings file for `readings` (one per record, in record order)
// atomically. Throws StoreError.
void SaveReadings(const std::string& path, const std::vector<std::string>& readings, bool area);

class TReadings {
 public:
  // Reads the file; false, keeping nothing, when it cannot be read, does
  // not hold 3 * `records` lines, or holds keys that this program does not
  // make (an older or newer form of them).
  bool Load(const std::string& path, size_t records, bool area);
  size_t Records() const { return records_; }
  std::string_view Written(size_t record) const { return lines_[record]; }
  std::string_view KanaKey(size_t record) const { return lines_[records_ + record]; }
  std::string_view RomajiKey(size_t record) const { return lines_[2 * records_ + record]; }

  // Appends, in record order, every record whose packed kana key (`kana`)
  // or romaji key holds `key`; both are one byte a character.
  void Find(std::string_view key, bool kana, std::vector<uint32_t>& records) const;

 private:
  cp932::TStringList lines_;
  size_t records_ = 0;
};

}  // namespace brevanto
