// The part of a written address after its town: block numbers as people
// write them (3丁目1番1号, 3-1-1, 3丁目1-1, 12番地の3, 4028-ロ, 第2地割5),
// then perhaps a building's name, its floor (23階, 23F, 地下1階, B1F, B1) and
// a room.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanto::address {

// The levels of a block number, from the coarsest. 丁目, 地割, 条 and 線
// divide a town first; 番 and 番地 next; 号 last.
enum class BlockLevel : int { Unknown = -1, Chome = 0, Ban = 1, Go = 2 };

struct BlockNumber {
  BlockLevel level;  // Unknown for a number written with a dash or nothing
  long value;
};

struct WrittenBlock {
  std::vector<BlockNumber> numbers;
  std::string rest;  // what follows the numbers: building, floor, room
  bool hasFloor = false;
  bool basement = false;  // 地下N階, BNF, BN
  long floor = 0;
};

// `text` is folded (AddressText.h) and begins right after the town's name.
WrittenBlock ReadBlock(std::string_view text);

// The levels of `numbers` when the first one that has no word of its own is
// taken to be of level `first`; later ones without a word are one level
// below the number before them.
std::vector<BlockLevel> LevelsOf(const std::vector<BlockNumber>& numbers, BlockLevel first);

}  // namespace brevanto::address
