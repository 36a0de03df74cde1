// CP932 <-> Unicode at the edges.
#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <vector>

#include "text/Cp932.h"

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

// The UTF-8 conversion takes a pair's bytes ready-made from a table of its
// own: it must say what the UTF-16 conversion says, for every byte and every
// pair, alone and with a byte before and after.
TEST(Cp932, Utf8AgreesWithUtf16ForEveryPair) {
  auto utf8Of = [](const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  };
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = -1; trail < 256; ++trail) {
      std::string s(1, static_cast<char>(lead));
      if (trail >= 0) s += static_cast<char>(trail);
      for (const std::string& text : {s, "a" + s + "\xB1"}) {
        ASSERT_EQ(Cp932ToUtf8(text), utf8Of(Cp932ToUtf16(text))) << "lead " << lead << " trail " << trail;
      }
    }
  }
}

TEST(Cp932, BadBytesAndUnmappableCharacters) {
  // A lone lead byte or an undefined pair decodes to U+FFFD per byte.
  EXPECT_EQ(Cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD");
  EXPECT_EQ(Cp932ToUtf16("\x81\x20"), (std::u16string{0xFFFD, u' '}));
  // What CP932 cannot hold becomes NUL, which no stored text contains; the
  // rest of the text stays.
  EXPECT_EQ(Utf8ToCp932("a😀b"), std::string("a\0b", 3));
  EXPECT_EQ(Utf16ToCp932(u"\xD83D"), std::string(1, '\0'));  // lone surrogate
  // A few that stand for a character CP932 has are written as that one;
  // only the lossy conversions take them so.
  EXPECT_EQ(Utf8ToCp932("巿川𠮷野𡈽"), Utf8ToCp932("市川吉野土"));
  EXPECT_EQ(Utf16ToCp932(u"巿"), Utf8ToCp932("市"));
  // The Kangxi radicals, first to last, as their ideographs; one whose
  // ideograph CP932 lacks (⼹ U+2F39) stays NUL.
  EXPECT_EQ(Utf8ToCp932("\u2F00\u2F24\u2F04\u2FD5"), Utf8ToCp932("一大乙龠"));
  EXPECT_EQ(Utf8ToCp932("\u2F39"), std::string(1, '\0'));
  std::string exact;
  EXPECT_EQ(Utf8ToCp932Exact("a巿", exact), 1u);
}

// Malformed UTF-8 must never turn into a character that could match: each
// byte that begins no character becomes a NUL, which no stored text holds.
TEST(Cp932, MalformedUtf8MatchesNothing) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string cp932;
  } rows[] = {
      {"invalid byte",
       "\xFF"
       "a",
       std::string("\0a", 2)},
      {"lone continuation byte", "\x80", std::string(1, '\0')},
      {"cut-off sequence", "a\xE3\x81", std::string("a\0\0", 3)},
      {"overlong slash", "\xC0\xAF", std::string(2, '\0')},
      {"overlong backslash in three bytes", "\xE0\x81\x9C", std::string(3, '\0')},
      {"overlong NUL", "\xC0\x80", std::string(2, '\0')},
      {"encoded surrogate", "\xED\xA0\x80", std::string(3, '\0')},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::string(4, '\0')},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf8ToCp932(r.utf8), r.cp932);
    EXPECT_FALSE(IsUtf8(r.utf8));
    std::string out;
    EXPECT_NE(Utf8ToCp932Exact(r.utf8, out), std::string_view::npos);
  }
}

// The characters that input methods, web pages and the postal service's
// UTF-8 file write for six CP932 symbols, which decode to full-width forms.
TEST(Cp932, UnicodeFormsOfSixSymbols) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string cp932;
  } rows[] = {
      {"wave dash U+301C", "\xE3\x80\x9C", "\x81\x60"},
      {"minus sign U+2212", "\xE2\x88\x92", "\x81\x7C"},
      {"double vertical line U+2016", "\xE2\x80\x96", "\x81\x61"},
      {"cent sign U+00A2", "\xC2\xA2", "\x81\x91"},
      {"pound sign U+00A3", "\xC2\xA3", "\x81\x92"},
      {"not sign U+00AC", "\xC2\xAC", "\x81\xCA"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf8ToCp932(r.utf8), r.cp932);
    std::string out;
    EXPECT_EQ(Utf8ToCp932Exact(r.utf8, out), std::string_view::npos);
    EXPECT_EQ(out, r.cp932);
  }
  // A query typed with U+301C meets the record that the data writes with ～.
  EXPECT_EQ(Utf8ToCp932("北十条西(1〜4丁目)"), Utf8ToCp932("北十条西(1～4丁目)"));
}

// What iconv's CP932 writes for a character, or "" when it writes nothing.
std::string IconvCp932(char16_t c) {
  iconv_t cd = iconv_open("CP932", "UTF-16LE");
  char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  char out[4];
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, static_cast<size_t>(op - out)) : std::string();
}

// Characters that CP932 holds twice (NEC-selected IBM extensions beside the
// IBM extensions, NEC row 13 beside JIS X 0208 and the IBM extensions) are
// written as iconv writes them, which is what Windows writes.
TEST(Cp932, TwinsAreWrittenAsIconvWritesThem) {
  std::map<char16_t, std::vector<int>> codes;
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u16string u = Cp932ToUtf16(pair);
      if (u.size() == 1 && u[0] != 0xFFFD) codes[u[0]].push_back(lead << 8 | trail);
    }
  int twins = 0;
  for (const auto& [unicode, list] : codes) {
    if (list.size() < 2) continue;
    ++twins;
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(unicode));
    EXPECT_EQ(Utf16ToCp932(std::u16string(1, unicode)), IconvCp932(unicode));
  }
  EXPECT_GT(twins, 300);  // the IBM extensions alone repeat 388 characters
  EXPECT_EQ(Utf8ToCp932("髙"), "\xFB\xFC");
  EXPECT_EQ(Utf8ToCp932("纊"), "\xFA\x5C");
}

TEST(Cp932, ExactConversionNamesTheFirstCharacterItCannotHold) {
  std::string out;
  EXPECT_EQ(Utf8ToCp932Exact("東京", out), std::string_view::npos);
  EXPECT_EQ(out, "\x93\x8C\x8B\x9E");
  EXPECT_EQ(Utf8ToCp932Exact("ab😀c", out), 2u);
  EXPECT_EQ(Utf8ToCp932Exact("a\xE3\x81", out), 1u);
  EXPECT_TRUE(IsUtf8("plain ascii"));
  EXPECT_TRUE(IsUtf8("東京"));
  // CP932 text whose first bytes happen to be well-formed UTF-8 (E3 81 82
  // is both 繧 + a lead byte and the UTF-8 of あ) is still not UTF-8 whole.
  EXPECT_FALSE(IsUtf8("\xE3\x81\x82\x93\x8C\x8B\x9E"));
}
