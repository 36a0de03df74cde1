// Reading a postal code in its written form.
#include "postal/WrittenCode.h"

namespace brevanto {

namespace {

constexpr std::string_view kPostMark = "\x81\xA7";   // 〒
constexpr std::string_view kLongVowel = "\x81\x5B";  // ー
constexpr std::string_view kIdeographicSpace = "\x81\x40";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Drops blanks at the front of s; the text is read from its start, so a
// two-byte blank is always a whole character there.
void SkipBlanks(std::string_view& s) {
  for (;;) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    else if (s.substr(0, 2) == kIdeographicSpace) s.remove_prefix(2);
    else return;
  }
}

size_t DigitsRun(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  return n;
}

}  // namespace

std::string CodeDigitsAsWritten(std::string_view q) {
  std::string_view s = q;
  SkipBlanks(s);
  if (s.substr(0, 2) == kPostMark) {
    s.remove_prefix(2);
    SkipBlanks(s);
  }
  const size_t head = DigitsRun(s);
  if (head == 0) return std::string(q);
  std::string digits(s.substr(0, head));
  s.remove_prefix(head);
  // A hyphen stands only after the third digit, and digits follow it.
  std::string_view hyphen;
  if (s.substr(0, 1) == "-") hyphen = s.substr(0, 1);
  else if (s.substr(0, 2) == kLongVowel) hyphen = s.substr(0, 2);
  if (!hyphen.empty()) {
    s.remove_prefix(hyphen.size());
    const size_t tail = DigitsRun(s);
    if (head != 3 || tail == 0) return std::string(q);
    digits.append(s.substr(0, tail));
    s.remove_prefix(tail);
  }
  SkipBlanks(s);
  if (!s.empty()) return std::string(q);
  return digits;
}

}  // namespace brevanto
