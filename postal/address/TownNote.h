// The bracketed note of a town in the area data, read for what it says
// about which addresses the record holds: ranges and lists of 丁目, 番地
// and 号 (1〜3丁目; 2丁目1番1〜23号，2番), lists of 小字 and 地割 names,
// (丁目), (番地), (その他), and a building's floors (23階, 地階・階層不明).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "postal/address/WrittenBlock.h"

namespace brevanto::address {

enum class NoteKind {
  None,          // no note: the whole town
  Rest,          // (その他): what the town's other records leave
  AnyChome,      // (丁目): the town's places written with 丁目
  AnyBanchi,     // (番地): the town's places written with a lot number
  Floor,         // (23階): one floor of a building
  FloorUnknown,  // (地階・階層不明): a building's basement, or no floor named
  Places,        // ranges, lists and names
  Unread,        // a note this reader does not take apart
};

struct NumberRange {
  BlockLevel level;  // Unknown: compared with the first number written
  long low;
  long high;
};

// One place of a list: a chain of ranges from the coarsest level (2丁目,
// 1番, 1〜23号), or a name (a 小字).
struct NotePlace {
  std::vector<NumberRange> ranges;
  std::string name;  // folded; used when `ranges` is empty
};

struct TownNote {
  NoteKind kind = NoteKind::None;
  long floor = 0;
  std::vector<NotePlace> places;
};

// `note` is the normalised text inside the brackets.
TownNote ReadNote(std::string_view note);

enum class PlaceMatch { None, Partial, Full };

// Whether the address's block (and the folded text after the town, for
// names) lies in the place. Partial: the address does not say enough.
// `street` is what a Kyoto address writes before the town (烏丸通二条下る),
// which the notes of Kyoto's towns of one name tell them apart by.
// `depth` is set to how many levels a full match compared; `nameLength`,
// when given, to the bytes of the name that made the match (0 when numbers
// did). A place named (in the note's list, after the town, after the block
// or in brackets) beats one that the block's numbers hold.
PlaceMatch MatchPlaces(const TownNote& note, const WrittenBlock& block, std::string_view afterTown,
                       std::string_view street, int& depth, size_t* nameLength = nullptr);

}  // namespace brevanto::address
