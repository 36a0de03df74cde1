// Reading a code column's field.
#include "lists/CodeField.h"

#include <cstdint>
#include <string_view>

namespace brevanto::lists {

namespace {

// The next character of UTF-8 text as a code point (a stray byte as itself).
char32_t NextChar(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return c;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000 || c == 0xA0; }

bool IsDash(char32_t c) {
  // - － ー ｰ ‐ ‑ ‒ – — ― − ─ ﹣
  static const char32_t dashes[] = {'-',    0xFF0D, 0x30FC, 0xFF70, 0x2010, 0x2011, 0x2012,
                                    0x2013, 0x2014, 0x2015, 0x2212, 0x2500, 0xFE63};
  for (const char32_t d : dashes)
    if (c == d) return true;
  return false;
}

// The field as runs of digits and what stood between them.
struct Shape {
  std::string digits;
  size_t firstRun = 0;  // digits before the first separator
  int separators = 0;   // dashes or blank runs between digits
  bool postMark = false;
  bool other = false;  // anything else
};

Shape ShapeOf(const std::string& utf8) {
  Shape s;
  std::string_view v = utf8;
  size_t i = 0;
  bool gap = false;  // a separator since the last digit
  int gapDashes = 0;
  while (i < v.size()) {
    const char32_t c = NextChar(v, i);
    if (c >= '0' && c <= '9') {
      s.digits += static_cast<char>(c);
    } else if (c >= 0xFF10 && c <= 0xFF19) {
      s.digits += static_cast<char>('0' + (c - 0xFF10));
    } else if (IsBlank(c) || IsDash(c)) {
      if (s.digits.empty()) continue;
      gap = true;
      if (IsDash(c) && ++gapDashes > 1) s.other = true;  // two dashes
      continue;
    } else if ((c == 0x3012 || c == 0x3036) && s.digits.empty() && !s.postMark) {
      s.postMark = true;
      continue;
    } else {
      s.other = true;
      continue;
    }
    if (gap) {
      if (s.separators == 0) s.firstRun = s.digits.size() - 1;
      ++s.separators;
      gap = false;
      gapDashes = 0;
    }
  }
  if (s.separators == 0) s.firstRun = s.digits.size();
  return s;
}

}  // namespace

CodeField ReadCodeField(const std::string& utf8) {
  const Shape s = ShapeOf(utf8);
  CodeField f;
  if (s.other || s.digits.empty()) return f;
  if (s.digits.size() == 7 && (s.separators == 0 || (s.separators == 1 && s.firstRun == 3))) {
    f.digits = s.digits;
  } else if (s.separators == 0 && (s.digits.size() == 5 || s.digits.size() == 6)) {
    f.digits = std::string(7 - s.digits.size(), '0') + s.digits;
    f.zerosAdded = true;
  }
  return f;
}

bool WrittenAsCode(const std::string& utf8) {
  const Shape s = ShapeOf(utf8);
  return !s.other && s.digits.size() == 7 &&
         ((s.separators == 1 && s.firstRun == 3) || (s.separators == 0 && s.postMark));
}

bool SevenBareDigits(const std::string& utf8) {
  const Shape s = ShapeOf(utf8);
  return !s.other && !s.postMark && s.digits.size() == 7 && s.separators == 0;
}

}  // namespace brevanto::lists
