// Spelling variants: characters that people write for one another in place
// and company names (ケ for ヶ, ノ for の, old and new forms of kanji). Each
// class of the table folds to its first member, so two texts that differ only
// in the choice of variant fold to the same bytes. Every member is one
// two-byte CP932 character, so folding keeps the length and every byte
// position: a hit in a folded text is at the same place in the original.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// One class: its members' CP932 codes run together, two bytes each; the
// first is what every member folds to.
struct VariantClass {
  std::string_view members;
  std::string_view shown;  // the members in UTF-8, for readers and messages
};

const std::vector<VariantClass>& VariantClasses();

// Writes into `out` (resized to in.size()) the text with every class member
// replaced by its class's first member. Characters are read from the start
// of `in`: a byte that trails a lead byte is never taken as the start of a
// member.
void FoldVariants(std::string_view in, std::string& out);
std::string FoldVariants(std::string_view in);

}  // namespace brevanto
