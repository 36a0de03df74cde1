// A municipality written in kana where the address names none as the data
// writes it: wholly (さっぽろしちゅうおうく) or its first part, the rest of its
// name as the data writes it (さっぽろし中央区), read through the
// municipalities' readings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "postal/address/AddressText.h"
#include "postal/address/TownIndex.h"

namespace brevanto::address {

// True when the text as written (`source`, where `marks` point) has a kana
// at the folded position `from`.
bool StartsWithKana(std::string_view source, const FoldMarks& marks, size_t from);

// The municipalities (of `prefecture`, unless it is -1) that the folded
// `text` writes in kana from `from` on, each with where its towns begin in
// `text`. `readings` is the packed kana key of each record's municipality
// (ReadingKeys.h), by record number.
std::vector<std::pair<const Municipality*, size_t>> KanaMunicipalities(const TownIndex& index,
                                                                       const std::vector<std::string>& readings,
                                                                       std::string_view text, size_t from,
                                                                       int prefecture, const FoldMarks& marks,
                                                                       std::string_view source);

}  // namespace brevanto::address
