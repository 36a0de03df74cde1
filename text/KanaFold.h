// Kana in the forms a reading is written and typed: hiragana, full-width
// and half-width katakana, with or without separate voiced marks, with or
// without small kana. Two ways of bringing them together: the reading as a
// person writes it on a form (full-width katakana), and the one form that
// searching compares, which drops every distinction a person typing a
// reading cannot be expected to know.
#pragma once

#include <string>
#include <string_view>

namespace brevanto::cp932 {

// Half-width katakana to full width with a following voiced mark joined
// (ｶﾞ = ガ), hiragana to katakana, the half-width long vowel to ー, and with
// `hyphenIsLongVowel` an ASCII "-" after a kana too (JIGYOSYO.CSV writes
// the long vowel so). Everything else stays as it is.
std::string WideKatakana(std::string_view text, bool hyphenIsLongVowel = false);

// WideKatakana, then: small kana as large (ッ = ツ), ヂ = ジ, ヅ = ズ,
// ヲ = オ, ヰ = イ, ヱ = エ; the long vowel ー, "-", "－" and "―" dropped;
// blanks, "・" and voiced marks that join nothing dropped. Other characters
// (kanji, digits, letters) stay, so that a text with them never folds into
// a kana-only text.
std::string FoldKana(std::string_view text);

// True when the text holds at least one kana and nothing but kana, long
// vowel and voiced marks, "・", hyphens and blanks.
bool IsKanaOnly(std::string_view text);

}  // namespace brevanto::cp932
