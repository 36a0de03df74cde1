// brevanto-cli's allocation functions: large blocks on 2 MiB boundaries,
// every block usable to its last byte and given back, whatever its size and
// however many are alive at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(HugePageAllocations, BlocksOfEverySizeAreWholeAndLargeOnesAligned) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{2} << 20) + 3,
                      size_t{9} << 20}) {
    SCOPED_TRACE(size);
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), 0x5A, size);
    if (size > 0) {
      EXPECT_EQ(block[size - 1], 0x5A);
    }
    if (size >= (size_t{1} << 20)) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % (size_t{2} << 20), 0u);
    }
  }
}

// More large blocks alive than the allocator keeps track of: the rest come
// from malloc and are freed as such.
TEST(HugePageAllocations, ManyLargeBlocksAliveAtOnce) {
  std::vector<std::string> blocks;
  for (int i = 0; i < 40; ++i) blocks.emplace_back(size_t{1} << 20, static_cast<char>('a' + i % 26));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(blocks[i].back(), static_cast<char>('a' + i % 26));
  blocks.clear();
  // A string that grows through the threshold moves its bytes along.
  std::string grown;
  for (int i = 0; i < 300000; ++i) grown += std::to_string(i % 10);
  EXPECT_EQ(grown.size(), 300000u);
  EXPECT_EQ(grown[299999], '9');
}

}  // namespace
