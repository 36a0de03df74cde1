// Text and string-list services: character boundaries, comma text, line
// ends and the sort order.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "text/CommaText.h"
#include "text/StringList.h"
#include "text/TextOperations.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Wraps SplitCommaText so a row can compare with a plain vector; each call builds a fresh list, so
// no field from one row carries into the next.
Lines SplitComma(std::string_view text) {
  cp932::TStringList list;
  cp932::SplitCommaText(text, list);
  return list.ToVector();
}

// Same wrapper for SplitLines, whose argument order is the list first and then the text, the
// reverse of SplitCommaText.
Lines Split(std::string_view text) {
  cp932::TStringList list;
  cp932::SplitLines(list, text);
  return list.ToVector();
}

}  // namespace

// i is a 1-based start clamped up to 1 and n a byte count. "abcdef" with i=-5, n=2 starts at byte
// 1 and gives "ab"; i=6, n=9 stops at the end and gives "f"; n of zero or less, or i past the end,
// gives an empty text.
TEST(SubText, ClampsLikeTheDesign) {
  struct Row {
    const char* name;
    long long i, n;
    const char* want;
  } rows[] = {
      {"middle", 2, 3, "bcd"},   {"from start", 1, 2, "ab"}, {"i below 1", -5, 2, "ab"},
      {"i zero", 0, 2, "ab"},    {"past end", 7, 1, ""},     {"last byte", 6, 9, "f"},
      {"negative n", 2, -1, ""}, {"zero n", 2, 0, ""},       {"n beyond", 4, 100, "def"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(cp932::SubText("abcdef", r.i, r.n), r.want);
  }
}

// TextPos gives a 1-based byte position, 0 for no hit. In "\x81\x82\x4F", 81 82 is one character
// and 4F another, so the 82 4F at byte 2 starts no character and is not found. After a further 82
// 4F, that pair begins at byte 4. A lone lead byte as the last byte still counts as a character
// start.
TEST(TextPos, MatchesOnlyWhereACharacterBegins) {
  struct Row {
    const char* name;
    std::string sub, s;
    size_t want;
  } rows[] = {
      {"ascii", "cd", "abcd", 3},
      {"empty sub", "", "abc", 0},
      {"empty text", "a", "", 0},
      {"k inside 北 (96 6B)", "k", "\x96\x6B", 0},
      {"k after 北", "k", "\x96\x6Bk", 3},
      {"backslash as trail of ソ (83 5C)", "\\", "\x83\x5C", 0},
      {"bar as trail of ＼ (81 7C is －)", "|", "\x81\x7C", 0},
      {"trail 7C of 83 7C", "|", "\x83\x7C|", 3},
      {"second hit on a boundary", "\x82\x4F", "\x81\x82\x4F\x82\x4F", 4},
      {"straddling pair", "\x82\x4F", "\x81\x82\x4F", 0},
      {"lone lead byte at end", "\x82", "a\x82", 2},
      {"sub longer than text", "abc", "ab", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(cp932::TextPos(r.sub, r.s), r.want);
  }
}

// Walks the whole lead x trail grid: a one-byte query equal to the trail
// byte never matches inside a two-byte character, only right after it.
TEST(TextPos, WholeLeadTrailGrid) {
  // Only bytes from 0x80 up are tried as the first byte, and each is checked with IsLeadByte
  // rather than assumed to be a lead.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string sub(1, static_cast<char>(trail));
      const bool isLead = cp932::IsLeadByte(static_cast<unsigned char>(lead));
      // When trail equals lead, the one-byte query equals the first byte, so it matches at 1
      // whatever that byte is.
      const size_t atLead = trail == lead ? 1 : 0;
      // With a lead byte, the pair is one character and its trail is never a start, giving 0;
      // otherwise the first byte stands alone and the trail starts at 2.
      ASSERT_EQ(cp932::TextPos(sub, pair), atLead ? 1 : (isLead ? 0 : 2)) << std::hex << lead << " " << trail;
      // With the query appended, a lead-byte pair is skipped whole and the appended byte is found
      // at 3; otherwise the hit at 2 comes first.
      ASSERT_EQ(cp932::TextPos(sub, pair + sub), atLead ? 1 : (isLead ? 3 : 2)) << std::hex << lead << " " << trail;
    }
  }
}

// After each replacement the scan resumes past the inserted text. So "aa" with a→aa gives "aaaa"
// rather than looping, and "(((" gives "((": the first "((" becomes "(" and the lone "(" left over
// does not match. An empty old text changes nothing, and a match inside a two-byte character is
// left alone.
TEST(ReplaceEvery, LeftToRightWithoutRescanning) {
  struct Row {
    const char* name;
    std::string s, old_, new_, want;
  } rows[] = {
      {"every occurrence", "a-b-c", "-", "+", "a+b+c"},
      {"inserted text not searched", "aa", "a", "aa", "aaaa"},
      {"no overlap", "(((", "((", "(", "(("},
      {"four brackets", "((((", "((", "(", "(("},
      {"empty old", "abc", "", "x", "abc"},
      {"not inside a pair", "\x81\x82\x4F", "\x82\x4F", "0", "\x81\x82\x4F"},
      {"case-sensitive", "Aa", "a", "b", "Ab"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(cp932::ReplaceEvery(r.s, r.old_, r.new_), r.want);
  }
}

// Any control byte counts as a blank. An unquoted blank ends a field just as a comma does. A comma
// as the last byte makes an empty field, but a comma followed only by blanks makes none. Inside
// quotes a doubled quote gives one quote, and an unclosed quote runs to the end of the text.
TEST(SplitCommaText, EveryRule) {
  struct Row {
    const char* name;
    std::string text;
    Lines want;
  } rows[] = {
      {"plain", "a,b,c", {"a", "b", "c"}},
      {"blanks before a field skipped", "  a,\t b", {"a", "b"}},
      {"unquoted blank separates", "a b", {"a", "b"}},
      {"control byte is a blank",
       "a\x01"
       "b",
       {"a", "b"}},
      {"two commas: empty field", "a,,b", {"a", "", "b"}},
      {"leading comma: empty first field", ",a", {"", "a"}},
      {"last byte a comma: empty last field", "a,", {"a", ""}},
      {"comma then only blanks: no field", "a,  ", {"a"}},
      {"empty text", "", {}},
      {"blank text", " \t ", {}},
      {"quoted with comma and blank", "\"a, b\",c", {"a, b", "c"}},
      {"doubled quote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"unclosed quote to the end", "\"abc, d", {"abc, d"}},
      {"field right after a closing quote", "\"a\"b", {"a", "b"}},
      {"blank then comma", "a , b", {"a", "b"}},
      {"quoted empty", "\"\",x", {"", "x"}},
      {"two-byte text kept", "\x93\x8C,\x8B\x9E", {"\x93\x8C", "\x8B\x9E"}},
      {"lone lead byte at the end", "a,\x82", {"a", "\x82"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SplitComma(r.text), r.want);
  }
}

// CR LF, a lone CR and a lone LF each end one line, while LF then CR ends two. A final end adds no
// line, and SplitLines stops at the first NUL.
TEST(SplitLines, LineEnds) {
  struct Row {
    const char* name;
    std::string text;
    Lines want;
  } rows[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"final end adds no line", "a\r\n", {"a"}},
      {"extra empty last line", "a\r\n\r\n", {"a", ""}},
      {"NUL ends the text", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
      {"empty", "", {}},
      {"only an end", "\r\n", {""}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Split(r.text), r.want);
    // The views follow the same ends, and keep a NUL as any other byte.
    const std::vector<std::string_view> views = cp932::LineViews(r.text);
    // Split stops at a NUL but LineViews does not, so for "a\r\nb\0c\r\nd" they differ ({"a","b"}
    // against {"a","b\0c","d"}); that text is checked on its own below.
    if (r.text.find('\0') == std::string::npos) EXPECT_EQ(Lines(views.begin(), views.end()), r.want);
  }
  EXPECT_EQ(cp932::LineViews(std::string("a\r\nb\0c\r\nd", 9)),
            (std::vector<std::string_view>{"a", std::string_view("b\0c", 3), "d"}));
}

TEST(SortLines, FoldsAsciiCapitalsAtCharacterStartsOnly) {
  cp932::TStringList list;
  // The literal "\x82" "a" is split so that 'a' is not read as part of the hex escape; it spells
  // the same bytes 82 61 as "\x82\x61".
  for (const char* s : {"b", "B", "a", "10", "9", "", "A", "\x82\x61",
                        "\x82"
                        "a",
                        "ab"})
    list.Add(s);
  cp932::SortLines(list);
  // Capitals sort with their small letters, the capital first on a tie; the
  // trail byte 0x61 of a pair is not folded, and 'a' (0x61) < 0x82.
  EXPECT_EQ(list.ToVector(), (Lines{"", "10", "9", "A", "a", "ab", "B", "b",
                                    "\x82"
                                    "a",
                                    "\x82\x61"}));
  EXPECT_LT(cp932::CompareLines("\x82\x41",
                                "\x82"
                                "a"),
            0);                                    // 0x41 after a lead byte stays 0x41
  EXPECT_GT(cp932::CompareLines("\xE0", "a"), 0);  // unsigned bytes
}

TEST(TStringList, JoinRecordsLaysOutResultLinesAndKeepsTheLines) {
  for (const std::string text : {"1\r\nA\r\n2\r\n\r\n3\r\nC", "1\nA\n2\n\n3\nC\n", "1\rA\r2\r\r3\rC"}) {
    SCOPED_TRACE(text);
    cp932::TStringList list;
    cp932::SplitLines(list, text);
    list.JoinRecords(2);
    EXPECT_EQ(list.ToVector(), (Lines{"1", "A", "2", "", "3", "C"}));
    EXPECT_EQ(list.Range(0, 1), "1 A");
    EXPECT_EQ(list.Range(2, 3), "2 ");
    EXPECT_EQ(list.Range(4, 5), "3 C");
  }
  cp932::TStringList sorted;
  for (const char* s : {"b", "2", "a", "1"}) sorted.Add(s);
  sorted.Sort();
  sorted.JoinRecords(2);  // out of arena order: laid out afresh
  EXPECT_EQ(sorted.Range(0, 1), "1 2");
  EXPECT_EQ(sorted.Range(2, 3), "a b");
}

// At checks its index: on a one-line list, index 1 throws std::out_of_range instead of reading
// past the end.
TEST(TStringList, AtThrowsPastTheEnd) {
  cp932::TStringList list;
  list.Add("x");
  EXPECT_EQ(list.At(0), "x");
  EXPECT_THROW(list.At(1), std::out_of_range);
}
