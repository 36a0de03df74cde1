// FindBytes must agree with std::string_view::find everywhere, above all
// where its vectors end: at the end of the text, across a vector's edge, and
// where the query's first and last bytes agree but the bytes between do not.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/FindBytes.h"

namespace brevanto {
namespace {

class FindBytesWays : public testing::TestWithParam<FindWay> {
 protected:
  void SetUp() override {
    if (!CanFindWay(GetParam())) GTEST_SKIP() << "this processor cannot take this way";
  }
  size_t Find(std::string_view text, std::string_view query) const { return FindBytesWay(GetParam(), text, query); }
};

TEST_P(FindBytesWays, AgreesWithFindOnChosenCases) {
  const std::string filler(100, 'x');
  struct Case {
    const char* name;
    std::string text, query;
  } cases[] = {
      {"empty query", "abc", ""},
      {"empty text", "", "a"},
      {"query longer than text", "ab", "abc"},
      {"one byte", filler + "y", "y"},
      {"two bytes at the very end", filler + "yz", "yz"},
      {"query is the whole text", "\x8a\xdb\x82\xcc\x93\xe0", "\x8a\xdb\x82\xcc\x93\xe0"},
      {"first and last agree, middle differs, then a true hit", filler + "\x8a\x00\x93" + filler + "\x8a\xdb\x93",
       "\x8a\xdb\x93"},
      {"hit straddling byte 16 and byte 32", std::string(14, 'x') + "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "NOPQRST"},
      {"query longer than a vector", filler + std::string(40, 'q') + "r", std::string(40, 'q') + "r"},
      {"overlapping repeats", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "aab"},
      {"NUL bytes", std::string("x\0y\0z", 5) + filler, std::string("\0z", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.text, c.query), std::string_view(c.text).find(c.query));
  }
}

// Every suffix of random texts over a small alphabet, so that candidates
// are frequent and hits fall at every offset within a vector.
TEST_P(FindBytesWays, AgreesWithFindOnRandomTexts) {
  std::mt19937 random(12);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<size_t>(random() % 200), ' ');
    for (char& c : text) c = "ab\x82\xcc"[random() % 4];
    std::string query(1 + static_cast<size_t>(random() % 6), ' ');
    for (char& c : query) c = "ab\x82\xcc"[random() % 4];
    for (size_t from = 0; from <= text.size(); ++from) {
      const std::string_view rest = std::string_view(text).substr(from);
      ASSERT_EQ(Find(rest, query), rest.find(query)) << "round " << round << " from " << from;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachWay, FindBytesWays, testing::Values(FindWay::Plain, FindWay::Sse2, FindWay::Avx2),
                         [](const testing::TestParamInfo<FindWay>& info) {
                           return info.param == FindWay::Plain  ? "Plain"
                                  : info.param == FindWay::Sse2 ? "Sse2"
                                                                : "Avx2";
                         });

}  // namespace
}  // namespace brevanto

// Counting a byte agrees with counting it one by one: around the vector's
// width, in texts long enough to fill a lane 255 times over, and with the
// byte everywhere or nowhere.
TEST(CountByte, AgreesWithCountingOneByOne) {
  std::mt19937 random(7);
  for (const size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31}, size_t{33},
                            size_t{16 * 255}, size_t{16 * 255 + 5}, size_t{16 * 600 + 3}}) {
    for (const char fill : {'\n', 'x', '\0'}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, filled with " + std::to_string(fill));
      std::string text(size, fill);
      EXPECT_EQ(brevanto::CountByte(text, '\n'), fill == '\n' ? size : 0);
      for (auto& c : text) c = "\nab\xFF"[random() % 4];
      size_t expected = 0;
      for (const char c : text) expected += c == '\n';
      EXPECT_EQ(brevanto::CountByte(text, '\n'), expected);
    }
  }
}
