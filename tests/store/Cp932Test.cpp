// CP932 <-> Unicode at the edges.
#include <gtest/gtest.h>

#include "Cp932.h"

using namespace brevanto;

TEST(Cp932, WindowsMapping) {
  struct Row {
    const char* name;
    std::string cp932;
    std::string utf8;
  } rows[] = {
      {"ascii", "abc 123", "abc 123"},
      {"full-width minus is U+FF0D", "\x81\x7C", "\xEF\xBC\x8D"},
      {"wave dash is U+FF5E", "\x81\x60", "\xEF\xBD\x9E"},
      {"kanji", "\x93\x8C\x8B\x9E", "東京"},
      {"half-width katakana", "\xB6", "ｶ"},
      {"NEC circled and roman numerals", "\x87\x54\x87\x40", "Ⅰ①"},
      {"(株) sign", "\x87\x8A", "㈱"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Cp932ToUtf8(r.cp932), r.utf8);
    EXPECT_EQ(Utf8ToCp932(r.utf8), r.cp932);
  }
}

TEST(Cp932, BadBytesAndUnmappableCharacters) {
  // A lone lead byte or an undefined pair decodes to U+FFFD per byte.
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Cp932ToUtf16("\x81\x20"), (std::u16string{0xFFFD, u' '}));
  // What CP932 cannot hold becomes NUL, which no stored text contains; the
  // rest of the text stays.
  EXPECT_EQ(Utf8ToCp932("a😀b"), std::string("a\0b", 3));
  EXPECT_EQ(Utf8ToCp932("\xE2\x88\x92"), std::string(1, '\0'));  // U+2212 is not CP932's minus
  EXPECT_EQ(Utf8ToCp932("\xFF"
                        "a"),
            std::string("\0a", 2));                          // malformed UTF-8
  EXPECT_EQ(Utf16ToCp932(u"\xD83D"), std::string(1, '\0'));  // lone surrogate
}
