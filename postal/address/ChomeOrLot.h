// A town whose records part the places written with 丁目 from those written
// with a lot number ((丁目) beside (番地) or (その他): 越ケ谷, 弘前市中野), read
// from an address whose numbers say neither (越ケ谷1-2-3).
#pragma once

#include <vector>

#include "postal/address/AddressAnswer.h"
#include "postal/address/TownIndex.h"
#include "postal/address/WrittenBlock.h"

namespace brevanto::address {

// True when `group` (one town's records) is such a town and `block` marks
// none of its numbers, the first of a 丁目's size: `out` is then both
// records as candidates, the one a person most likely meant first (丁目-番-号
// for two numbers or more, a lot for one). Neither is exact: the address
// does not say which. A first number past any 丁目 (越ケ谷123-4) is a lot,
// and this leaves it to the notes.
bool ChomeOrLotUnsaid(const std::vector<const TownEntry*>& group, const WrittenBlock& block, AddressAnswer& out);

}  // namespace brevanto::address
