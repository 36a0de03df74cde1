// The address written back: block numbers as a person types them, the rest
// (building, floor) set off after them.
#include <gtest/gtest.h>

#include "lists/ResultAddress.h"

using namespace brevanto::lists;

TEST(ResultAddress, BlockNumbersBecomeHalfWidthDashedAndTheRestIsSetOff) {
  const struct {
    const char* written;
    const char* rest;
  } cases[] = {
      {"1丁目9番1号", "1-9-1"},
      {"一丁目9-1", "1-9-1"},
      {"十二丁目3番地の4 ", "12-3-4"},
      {"3-1-1丸の内ビル 3階", "3-1-1 丸の内ビル 3階"},
      {"  6-10-1　六本木ヒルズ森タワー　38F", "6-10-1 六本木ヒルズ森タワー 38F"},
      {"12番地", "12"},
      {"5丁目", "5丁目"},
      {"五丁目 ビル", "5丁目 ビル"},
      {"4028-ロ", "4028-ロ"},
      {"", ""},
      {"三井ビル", "三井ビル"},
      // As written: full-width digits read, every other character kept.
      {"１２番地の３　𠮷野家ビル", "12-3 𠮷野家ビル"},
      {"\r\n3-1 Café", "3-1 Café"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(DashedRest(c.written), c.rest);
  }
}
