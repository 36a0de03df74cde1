// Reading the numbers of a town split into 丁目 and lots.
#include "postal/address/ChomeOrLot.h"

#include <algorithm>

namespace brevanto::address {

namespace {

// No town numbers its 丁目 this far: a first number beyond it is a lot.
constexpr long kMostChome = 30;

}  // namespace

bool ChomeOrLotUnsaid(const std::vector<const TownEntry*>& group, const WrittenBlock& block, AddressAnswer& out) {
  // A first number past any 丁目 is a lot: the town's notes decide as usual.
  if (block.numbers.empty() || block.numbers[0].value > kMostChome ||
      std::any_of(block.numbers.begin(), block.numbers.end(),
                  [](const BlockNumber& n) { return n.level != BlockLevel::Unknown; }))
    return false;
  const TownEntry* chome = nullptr;
  const TownEntry* lot = nullptr;
  for (const TownEntry* e : group) {
    if (e->Kind() == NoteKind::AnyChome) chome = e;
    else if (e->Kind() == NoteKind::AnyBanchi || (e->Kind() == NoteKind::Rest && !lot)) lot = e;
  }
  if (!chome || !lot) return false;
  const bool chomeFirst = block.numbers.size() >= 2;
  out = AddressAnswer();
  out.kind = AddressAnswer::Kind::Candidates;
  out.reason = AddressAnswer::Reason::BlockNeeded;
  out.records = chomeFirst ? std::vector<uint32_t>{chome->Record(), lot->Record()}
                           : std::vector<uint32_t>{lot->Record(), chome->Record()};
  for (const TownEntry* e : group)
    if (std::find(out.records.begin(), out.records.end(), e->Record()) == out.records.end())
      out.records.push_back(e->Record());
  return true;
}

}  // namespace brevanto::address
