// The towns of the area records, by prefecture and municipality, for
// reading written addresses. The data file runs prefecture, municipality
// and town together; the municipalities are found from the data itself:
// each has a record whose address is the prefecture and the municipality
// alone (the record for the towns the municipality does not list), except
// a village that is one record "…村一円" as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "postal/address/TownNote.h"

namespace brevanto::address {

struct TownEntry {
  uint32_t record;   // area record number
  std::string base;  // the town's name without its note, folded
  TownNote note;
  std::string building;   // for a building's floor records: its name, folded
  size_t townLength = 0;  // for those: the length of the town's part of `base`
};

struct Municipality {
  int prefecture;
  std::string name;         // as the data writes it
  std::string folded;       // FoldAddress(name)
  std::string withoutGun;   // folded, the county (…郡) left out; "" when not unique in its prefecture
  int64_t otherTowns = -1;  // the record of the towns not listed, -1 when none
  // A record that holds the whole municipality ("…村一円") or every lot
  // written right after its name ("…の次に番地がくる場合"), -1 when none.
  int64_t whole = -1;
  bool wholeNeedsNumber = false;  // "…の次に番地がくる場合": only a lot number after the name
  std::vector<TownEntry> towns;
};

class TownIndex {
 public:
  // `areaText` is the area data file's bytes: two lines per record (code,
  // address). It must outlive the index, which points into it.
  explicit TownIndex(std::string_view areaText);

  const std::vector<Municipality>& Municipalities() const { return municipalities_; }
  // The prefectures' names (CP932) in the order of their numbers.
  static const std::vector<std::string>& Prefectures();
  size_t RecordCount() const { return codes_.size(); }
  std::string_view Code(uint32_t record) const { return codes_[record]; }
  // The record's address; a record that KEN_ALL.CSV cut over several lines
  // (and the import into several records) with the rest of it.
  std::string_view Address(uint32_t record) const;
  // The bytes the index holds, roughly, for the benchmark's figures.
  size_t MemoryUse() const;

 private:
  std::vector<std::string_view> codes_;
  std::vector<std::string_view> addresses_;
  std::vector<Municipality> municipalities_;
  std::unordered_map<uint32_t, std::string> joined_;
};

}  // namespace brevanto::address
