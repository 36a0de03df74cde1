// A postal code as people and spreadsheets write it in a list's code
// column: blanks anywhere around or inside, any dash (- － ー ‐ − ｰ …) or
// a blank between the third and fourth digit, a leading 〒, full-width
// digits; five or six digits are a code whose leading zeros a spreadsheet
// dropped.
#pragma once

#include <string>

namespace brevanto::lists {

struct CodeField {
  std::string digits;       // the 7 digits, "" when the field is no code
  bool zerosAdded = false;  // leading zeros put back (5 or 6 digits written)
};

// `utf8` is the field as UTF-8.
CodeField ReadCodeField(const std::string& utf8);

// True when the field is written as a code beyond doubt: 〒 before it, or
// a dash or blank after its third digit. Seven bare digits are not: they
// may be any number.
bool WrittenAsCode(const std::string& utf8);

// True for seven bare digits (full width too), blanks around aside.
bool SevenBareDigits(const std::string& utf8);

}  // namespace brevanto::lists
