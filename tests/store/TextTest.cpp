#include <gtest/gtest.h>
#include "Text.h"
using namespace brevanto;
TEST(Smoke, Builds) { EXPECT_EQ(TextPos("k", "\x96\x6B" "k"), 3u); }
