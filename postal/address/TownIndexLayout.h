// The town index as one block of bytes, the same in memory and in its file:
//
//   header      magic, layout version, byte order, the block's size, the
//               fingerprint of the area data it was made from, the sections
//   codes       per record, where its code line begins in the area text
//   municipalities, towns   the index's objects (TownIndex.h), each holding
//               its texts as distances into the pool
//   joined      the addresses put whole again from several records
//   pool        the texts
//
// Numbers are in the machine's byte order (the header says which); every
// section is 8-byte aligned. Check() trusts nothing in a block: it accepts
// only this version, made from exactly the area text given, with every
// reference inside the block, so that reading it never leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/FileBytes.h"
#include "postal/DataFingerprint.h"
#include "postal/address/TownIndex.h"

namespace brevanto::address {

// Bump whenever the block's layout or what the builder puts into it
// changes (a new field, another folding of names, another reading of notes):
// files of other versions are then left unused and the index built anew.
inline constexpr uint32_t kTownIndexVersion = 5;

// What TownEntry keeps of a floor outside -2047..2047: read it from the note.
inline constexpr int kFloorElsewhere = -2048;
// The longest name or note a town of the index has: a longer one (64 KiB,
// which nobody writes in an address) leaves its town out.
inline constexpr size_t kLongestTownText = 0xFFFF;

// What the builder found, before it is laid out.
struct TownDraft {
  uint32_t record = 0;
  std::string base;  // folded
  std::string note;  // the text in the brackets
  TownNote read;     // ReadNote(note): its kind and floor are kept
  size_t townLength = 0;
};

struct MunicipalityDraft {
  int prefecture = 0;
  std::string name, folded, withoutGun;
  int64_t otherTowns = -1;
  int64_t whole = -1;
  bool wholeNeedsNumber = false;
  std::vector<TownDraft> towns;
};

struct IndexDraft {
  std::vector<uint32_t> codeAt;  // per record
  std::vector<MunicipalityDraft> municipalities;
  std::vector<std::pair<uint32_t, std::string>> joined;  // by record
};

class TownIndexLayout {
 public:
  struct Section {
    uint64_t at = 0;  // from the block's first byte
    uint64_t count = 0;
  };
  struct Header {
    char magic[8];
    uint32_t version;
    uint32_t byteOrder;
    uint64_t size;
    uint64_t areaSize;
    uint32_t areaCrc;
    uint32_t recordCount;
    Section codes, municipalities, towns, joined, pool;
  };
  struct JoinedAddress {
    uint32_t record;
    uint32_t at;  // in the block
    uint32_t length;
  };

  // The block for `draft`, made from the area text of `area`. Throws
  // std::bad_alloc, and std::length_error when it would not fit 2 GiB.
  static FileBytes Pack(const IndexDraft& draft, const DataFingerprint& area);
  // True when `block` is a whole block of this version made from `area`.
  // The cheap checks come first; a block that passes them costs one
  // fingerprint of `area` and one look at each object.
  static bool Check(std::string_view block, std::string_view area, const DataFingerprint& areaFingerprint);
  // The largest block that the builder makes for area text of `areaSize`
  // bytes: a file larger than this is not read.
  static uint64_t MostBytesFor(uint64_t areaSize);

  static const Header& HeaderOf(const char* block) { return *reinterpret_cast<const Header*>(block); }
  template <class T>
  static const T* SectionOf(const char* block, const Section& s) {
    return reinterpret_cast<const T*>(block + s.at);
  }
};

}  // namespace brevanto::address
