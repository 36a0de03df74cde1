// Macrons and circumflexes of typed romaji dropped.
#include "text/RomajiTyping.h"

namespace brevanto {

namespace {

// The two UTF-8 bytes of each marked vowel and the plain letter it becomes.
struct Marked {
  char a, b, plain;
};
const Marked kMarked[] = {
    {'\xC4', '\x80', 'A'}, {'\xC4', '\x81', 'a'}, {'\xC4', '\x92', 'E'}, {'\xC4', '\x93', 'e'}, {'\xC4', '\xAA', 'I'},
    {'\xC4', '\xAB', 'i'}, {'\xC5', '\x8C', 'O'}, {'\xC5', '\x8D', 'o'}, {'\xC5', '\xAA', 'U'}, {'\xC5', '\xAB', 'u'},
    {'\xC3', '\x82', 'A'}, {'\xC3', '\xA2', 'a'}, {'\xC3', '\x8A', 'E'}, {'\xC3', '\xAA', 'e'}, {'\xC3', '\x8E', 'I'},
    {'\xC3', '\xAE', 'i'}, {'\xC3', '\x94', 'O'}, {'\xC3', '\xB4', 'o'}, {'\xC3', '\x9B', 'U'}, {'\xC3', '\xBB', 'u'},
};

char PlainOf(std::string_view two) {
  for (const auto& m : kMarked)
    if (two.size() == 2 && two[0] == m.a && two[1] == m.b) return m.plain;
  return '\0';
}

}  // namespace

std::string RomajiWithoutMacrons(std::string_view utf8) {
  std::string out;
  bool marked = false;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '\'') {
      out.push_back(c);
    } else if (const char plain = PlainOf(utf8.substr(i, 2))) {
      out.push_back(plain);
      marked = true;
      ++i;
    } else if (utf8.substr(i, 3) == "\xE2\x80\x99") {  // ’
      out.push_back('\'');
      i += 2;
    } else {
      return std::string(utf8);
    }
  }
  return marked ? out : std::string(utf8);
}

}  // namespace brevanto
