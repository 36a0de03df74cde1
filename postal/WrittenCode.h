// Postal codes as people write them: "〒105-0011", "105-0011", "〒105", with
// the long-vowel mark that input methods give for a hyphen, and blanks
// around. The code modes of Search take such a query as its digits.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// `q` is a normalised query (full-width digits and "－" are ASCII already).
// When it is a postal code in its written form, returns its digits: blanks
// (ASCII space, tab, ideographic space) at either end dropped, then one
// leading "〒" with blanks behind it, then digits; after exactly three
// digits, a hyphen ("-" or "ー") and one or more digits may follow. Any
// other text comes back as it is, so that the length check judges it as
// typed.
std::string CodeDigitsAsWritten(std::string_view q);

}  // namespace brevanto
