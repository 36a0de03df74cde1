// The readings file of a record set ("KadrelAR.txt" beside "KadrelA.txt",
// "KadrelOR.txt" beside "KadrelO.txt"), in the form the search scans:
//
//   BREVANTO-READINGS 2 LF
//   the data file's fingerprint (DataFingerprint.h) LF
//   records, and the bytes of each of the three sections, parted by blanks LF
//   written readings:  one line a record, LF after each
//   packed kana keys:  one line a record, LF after each
//   romaji keys:       one line a record, LF after each
//
// Line i of each section belongs to record i of the data file. A written
// reading is the reading as a person writes it (full-width katakana; an
// area's prefecture, city and town parted by single ASCII spaces) one byte a
// katakana as the packed kana key has it, anything else in CP932 behind a
// 0xFF; the keys are those of ReadingKeys.h. A search reads the one section
// it scans, whole, and counts line ends up to each hit: nothing is done per
// record when it is read. The fingerprint ties the file to the exact bytes
// of the data file it was made with; a file whose fingerprint, record count
// or section sizes do not fit what was loaded is left unused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileBytes.h"
#include "postal/DataFingerprint.h"

namespace brevanto {

// Writes the readings file for `readings` (one per record, in record order,
// as ReadingRecords.h makes them) of the data file whose bytes have
// `fingerprint`, atomically. Throws StoreError.
void SaveReadings(const std::string& path, const std::vector<std::string>& readings, bool area,
                  const DataFingerprint& fingerprint);

// A written reading packed as the readings file keeps it, and back to CP932.
std::string PackWritten(std::string_view reading);
std::string UnpackWritten(std::string_view packed);

// The largest readings file taken for a data file of `dataBytes`: the
// three sections of a record come to a few times its bytes in the data
// file. Anything larger is refused before a byte of it is read.
uint64_t PlausibleReadingsSize(uint64_t dataBytes);

class TReadings {
 public:
  enum Section { Written = 0, Kana = 1, Romaji = 2 };

  TReadings() = default;
  ~TReadings();
  TReadings(const TReadings&) = delete;
  TReadings& operator=(const TReadings&) = delete;

  // Opens the file without waiting (a FIFO is never waited on) and keeps it
  // open, so that what is read later is this file even when an import has
  // put a new one in its place meanwhile. False, keeping nothing, unless it
  // is a regular file of at most `maxBytes`.
  bool Open(const std::string& path, uint64_t maxBytes);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads the header: true when it is this program's form, for a data file
  // of `fingerprint` with `records` records, and the sections fill the file.
  // On false the file is closed and never used.
  bool Check(const DataFingerprint& fingerprint, size_t records);

  // Reads a section whole, once. False when it cannot be read, memory
  // included, or does not hold `records` lines: the file is then closed and
  // the set is searched by its text.
  bool Load(Section section);

  // Appends, in record order and once each, every record whose key in
  // `section` (Kana or Romaji, loaded) holds any of `keys`.
  void Find(Section section, const std::vector<std::string>& keys, std::vector<uint32_t>& records) const;

  // Record `record`'s line of a loaded section (without its LF). The first
  // call lists where each line begins: only looking up single records
  // (forms, narrowing) needs that.
  std::string_view Line(Section section, size_t record);

 private:
  void Close();

  int fd_ = -1;
  uint64_t fileSize_ = 0;
  size_t records_ = 0;
  uint64_t sectionStart_[3] = {0, 0, 0};
  uint64_t sectionSize_[3] = {0, 0, 0};
  FileBytes sections_[3];
  bool loaded_[3] = {false, false, false};
  std::vector<uint32_t> lineStarts_[3];
};

}  // namespace brevanto
