// Choosing among the records of one town.
#include "postal/address/RecordInTown.h"

#include <algorithm>

#include "postal/address/ChomeOrLot.h"

namespace brevanto::address {

bool ChooseBuilding(const Municipality& m, const std::string& base, std::string_view after, const WrittenBlock& block,
                    AddressAnswer& out) {
  const TownEntry* chosenName = nullptr;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Building().empty() || e.Base().compare(0, e.TownLength(), base) != 0 ||
        e.TownLength() != base.size())
      continue;
    if (after.find(e.Building()) == std::string_view::npos) continue;
    if (!chosenName || e.Building().size() > chosenName->Building().size()) chosenName = &e;
  }
  if (!chosenName) return false;
  const TownEntry* floor = nullptr;
  const TownEntry* unknown = nullptr;
  std::vector<uint32_t> all;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Base() != chosenName->Base()) continue;
    all.push_back(e.Record());
    if (e.Kind() == NoteKind::FloorUnknown) unknown = &e;
    else if (block.hasFloor && !block.basement && e.Floor() == block.floor) floor = &e;
  }
  out.kind = AddressAnswer::Kind::Exact;
  if (floor) out.records = {floor->Record()};
  else if (unknown) out.records = {unknown->Record()};
  else {
    out.kind = AddressAnswer::Kind::Candidates;
    out.reason = AddressAnswer::Reason::BlockNeeded;
    out.records = all;
  }
  return true;
}

AddressAnswer ChooseInTown(const std::vector<const TownEntry*>& group, const WrittenBlock& block,
                           std::string_view after, std::string_view street, bool& byName) {
  AddressAnswer out;
  byName = false;
  if (group.size() == 1) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {group[0]->Record()};
    return out;
  }
  const TownEntry* best = nullptr;
  const TownEntry* named = nullptr;  // the record whose note names the place written, the longest name
  int bestDepth = 0;
  size_t longestName = 0;
  std::vector<const TownEntry*> partial, whole, rest;
  for (const TownEntry* e : group) {
    switch (e->Kind()) {
      case NoteKind::None:
        whole.push_back(e);
        continue;
      case NoteKind::Rest:
        rest.push_back(e);
        continue;
      default:
        break;
    }
    int depth = 0;
    size_t nameLength = 0;
    const PlaceMatch m = MatchPlaces(e->Note(), block, after, street, depth, &nameLength);
    if (m == PlaceMatch::Full && nameLength > longestName) {
      named = e;
      longestName = nameLength;
    } else if (m == PlaceMatch::Full && nameLength == 0 && (!best || depth > bestDepth)) {
      best = e;
      bestDepth = depth;
    } else if (m == PlaceMatch::Partial) {
      partial.push_back(e);
    }
  }
  if (named) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {named->Record()};
    byName = true;
    return out;
  }
  if (ChomeOrLotUnsaid(group, block, out)) return out;
  if (best) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {best->Record()};
    if (best->Kind() == NoteKind::Places && bestDepth == 1) {
      const TownNote note = best->Note();
      byName = std::any_of(note.places.begin(), note.places.end(), [](const NotePlace& p) { return p.ranges.empty(); });
    }
    return out;
  }
  if (partial.empty()) {
    // No listed place holds it: the town's record for the rest.
    const TownEntry* fallback = !rest.empty() ? rest[0] : whole.size() == 1 ? whole[0] : nullptr;
    if (fallback) {
      out.kind = AddressAnswer::Kind::Exact;
      out.records = {fallback->Record()};
      return out;
    }
  }
  out.kind = AddressAnswer::Kind::Candidates;
  out.reason = whole.size() > 1 ? AddressAnswer::Reason::SeveralPlaces : AddressAnswer::Reason::BlockNeeded;
  for (const auto* list : {&whole, &rest, &partial})
    for (const TownEntry* e : *list) out.records.push_back(e->Record());
  for (const TownEntry* e : group)
    if (std::find(out.records.begin(), out.records.end(), e->Record()) == out.records.end())
      out.records.push_back(e->Record());
  return out;
}

}  // namespace brevanto::address
