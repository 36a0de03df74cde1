// The towns of the area records, by prefecture and municipality, for
// reading written addresses. The data file runs prefecture, municipality
// and town together; the municipalities are found from the data itself:
// each has a record whose address is the prefecture and the municipality
// alone (the record for the towns the municipality does not list), except
// a village that is one record "…村一円" as a whole.
//
// The index is one block of bytes: a header, plain arrays and a pool of
// their texts (TownIndexLayout.h). Building it from the area data takes a
// tenth of a second; the import therefore writes the block to a file
// (TownIndexFile.h) that a later process takes as it is read, with no work
// per record. Municipalities and towns are read in place, through the
// accessors below; a pointer to one stays valid for the index's life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileBytes.h"
#include "postal/DataFingerprint.h"
#include "postal/address/TownNote.h"

namespace brevanto::address {

// A run of objects inside the index, for range-for.
template <class T>
class IndexRange {
 public:
  IndexRange() = default;
  IndexRange(const T* first, size_t count) : first_(first), count_(count) {}
  const T* begin() const { return first_; }
  const T* end() const { return first_ + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](size_t i) const { return first_[i]; }

 private:
  const T* first_ = nullptr;
  size_t count_ = 0;
};

// A stretch of the index's text pool, counted from the object that holds it,
// so that an object can hand out its texts without the index at hand.
struct PoolText {
  int32_t from = 0;  // from the holding object's first byte
  uint32_t length = 0;
};

// Sixteen bytes, as the towns are most of the index and of what a process
// reads to load it.
class TownEntry {
 public:
  uint32_t Record() const { return record_; }  // area record number
  // The town's name without its note, folded.
  std::string_view Base() const { return {reinterpret_cast<const char*>(this) + textFrom_, baseLength_}; }
  // The note's kind and floor as ReadNote reads them, kept so that a look
  // over all of a municipality's towns reads no note.
  NoteKind Kind() const { return static_cast<NoteKind>(kindAndFloor_ & 0xF); }
  long Floor() const;
  bool IsFloor() const { return Kind() == NoteKind::Floor || Kind() == NoteKind::FloorUnknown; }
  // The text inside the town's last brackets, as the data writes it.
  std::string_view NoteText() const {
    return {reinterpret_cast<const char*>(this) + textFrom_ + baseLength_, noteLength_};
  }
  // The note read (ReadNote(NoteText())): for the few towns compared.
  TownNote Note() const;
  // For a building's floor records: the building's name, folded, which
  // follows the town's part of Base() (TownLength() bytes); "" otherwise.
  std::string_view Building() const { return IsFloor() ? Base().substr(townLength_) : std::string_view(); }
  size_t TownLength() const { return townLength_; }

 private:
  friend class TownIndexLayout;

  uint32_t record_ = 0;
  int32_t textFrom_ = 0;  // the name, then the note, in the pool
  uint16_t baseLength_ = 0;
  uint16_t noteLength_ = 0;
  uint16_t townLength_ = 0;
  // The kind in the low 4 bits, the floor (signed) above them; a floor
  // that does not fit is read from the note.
  uint16_t kindAndFloor_ = 0;
};

class Municipality {
 public:
  int Prefecture() const { return prefecture_; }
  std::string_view Name() const { return Text(name_); }      // as the data writes it
  std::string_view Folded() const { return Text(folded_); }  // FoldAddress(Name())
  // Folded, the county (…郡) left out; "" when not unique in its prefecture.
  std::string_view WithoutGun() const { return Text(withoutGun_); }
  int64_t OtherTowns() const { return otherTowns_; }  // the record of the towns not listed, -1 when none
  // A record that holds the whole municipality ("…村一円") or every lot
  // written right after its name ("…の次に番地がくる場合"), -1 when none.
  int64_t Whole() const { return whole_; }
  bool WholeNeedsNumber() const { return wholeNeedsNumber_ != 0; }  // only a lot number after the name
  IndexRange<TownEntry> Towns() const {
    return {reinterpret_cast<const TownEntry*>(reinterpret_cast<const char*>(this) + townsFrom_), townCount_};
  }

 private:
  friend class TownIndexLayout;
  std::string_view Text(PoolText t) const { return {reinterpret_cast<const char*>(this) + t.from, t.length}; }

  int64_t otherTowns_ = -1;
  int64_t whole_ = -1;
  int32_t prefecture_ = 0;
  uint32_t wholeNeedsNumber_ = 0;
  PoolText name_;
  PoolText folded_;
  PoolText withoutGun_;
  int64_t townsFrom_ = 0;
  uint32_t townCount_ = 0;
  uint32_t unused_ = 0;
};

class TownIndex {
 public:
  // Builds the index. `areaText` is the area data file's bytes: two lines
  // per record (code, address). It must outlive the index, which points
  // into it.
  explicit TownIndex(std::string_view areaText);
  // The index that `bytes` hold when they are what Bytes() gave for
  // exactly this `areaText` (TownIndexLayout::Check); nothing for any
  // other bytes.
  static std::optional<TownIndex> Adopt(std::string_view areaText, const DataFingerprint& areaFingerprint,
                                        FileBytes bytes);
  TownIndex(TownIndex&&) = default;
  TownIndex& operator=(TownIndex&&) = default;

  IndexRange<Municipality> Municipalities() const;
  // The prefectures' names (CP932) in the order of their numbers.
  static const std::vector<std::string>& Prefectures();
  size_t RecordCount() const;
  std::string_view Code(uint32_t record) const;
  // The record's address; a record that KEN_ALL.CSV cut over several lines
  // (and the import into several records) with the rest of it.
  std::string_view Address(uint32_t record) const;
  // The index's bytes: what the index file holds.
  std::string_view Bytes() const { return bytes_.View(); }
  // The bytes the index holds, for the benchmark's figures.
  size_t MemoryUse() const { return bytes_.Size(); }

 private:
  TownIndex() = default;

  std::string_view area_;
  FileBytes bytes_;
};

}  // namespace brevanto::address
