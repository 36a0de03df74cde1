// The readings file of a record set ("KadrelAR.txt" beside "KadrelA.txt",
// "KadrelOR.txt" beside "KadrelO.txt"), in the form the search scans:
//
//   BREVANTO-READINGS 3 LF
//   the data file's fingerprint (DataFingerprint.h) LF
//   records, places, and the bytes of each of the seven sections, parted by blanks LF
//   the CRC-32 of each section, then of the header before it, 8 hex digits each, parted by blanks LF
//   0-2  town:   written readings, packed kana keys, romaji keys, a line a record
//   3-5  place:  the same of each place, a line a place
//   6    the place of each record, two bytes (little-endian) a record
//
// in the order 1 4 6 5 2 3 0, so that the sections a search of one key
// needs stand together and are read in one run.
//
// An area's reading is its place (prefecture and city, "トウキョウト
// シブヤク") and its town; the 1,900 places stand once in the place
// sections rather than on each of 124,000 records, and a record's reading
// is its place's and its town's joined by a space, its keys theirs run
// together. An organization's reading has no place (places 0; sections 3
// to 6 empty): the town sections hold it whole.
//
// Line i of the town sections belongs to record i of the data file. A
// written reading is the reading as a person writes it (full-width
// katakana; the prefecture, city and town parted by single ASCII spaces)
// one byte a katakana as the packed kana key has it, anything else in CP932
// behind a 0xFF; the keys are those of ReadingKeys.h. A search reads the
// sections of the key it scans, whole, and counts line ends up to each hit:
// nothing is done per record when they are read. The fingerprint ties the
// file to the exact bytes of the data file it was made with; a file whose
// fingerprint, record count or section sizes do not fit what was loaded,
// or whose header or sections read do not have the CRCs it holds, is left
// unused: reading search is off until the next import.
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
  // Which of the readings: each is a town section, a place section and the
  // records' places.
  enum Kind { Written = 0, Kana = 1, Romaji = 2 };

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

  // Reads the sections of `kind`, once, in one read. False when it cannot be read, memory included, or is not in its form:
  // the file is then closed and the set is searched by its text.
  bool Load(Kind kind);

  // Appends, in record order and once each, every record whose key of
  // `kind` (Kana or Romaji, loaded) holds any of `keys`.
  void Find(Kind kind, const std::vector<std::string>& keys, std::vector<uint32_t>& records) const;

  // Record `record`'s key of `kind` (loaded): its place's and its town's
  // run together. The first call lists where each line begins: only
  // looking up single records (forms, narrowing) needs that.
  std::string Key(Kind kind, size_t record);
  // Record `record`'s written reading in CP932 (Written loaded), "" when
  // there is none.
  std::string Reading(size_t record);

 private:
  static constexpr int kSections = 7;
  static constexpr int kPlaceOf = 6;
  void Close();
  // Line `line` of a loaded section of lines; empty when there is none.
  std::string_view Line(int section, size_t line);
  size_t PlaceOf(size_t record) const;
  // Every record of the town section `section` whose line holds `key`
  // (with `lineStartsOnly`, begins with it).
  void FindInTowns(int section, std::string_view key, std::vector<uint32_t>& records,
                   bool lineStartsOnly = false) const;

  int fd_ = -1;
  uint64_t fileSize_ = 0;
  size_t records_ = 0;
  size_t places_ = 0;
  uint64_t sectionStart_[kSections] = {};
  uint64_t sectionSize_[kSections] = {};
  uint32_t sectionCrc_[kSections] = {};
  FileBytes ranges_[3];  // the bytes read for each kind
  std::string_view sections_[kSections];
  bool loaded_[3] = {};
  std::vector<uint32_t> lineStarts_[kSections];
};

}  // namespace brevanto
