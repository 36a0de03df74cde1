// The keys a reading is searched by, built the same way from a record's
// reading and from a query, so that a plain substring test decides a match.
//
// The kana key is the reading in the one folded form (text/KanaFold.h)
// without organizations' legal-form words and their bracketed short forms.
// The romaji key spells that kana loosely, so that Hepburn and Kunrei-shiki
// spellings, long vowels written or not and the usual ways of writing ん
// and っ all come out alike.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevanto {

// The kana key of a reading as kept (or of a kana query), in CP932.
std::string KanaKey(std::string_view reading);

// The kana key as searched: one byte a character, a katakana as 0x80 plus
// its place in the Unicode block (0x81 to 0xD6), ASCII as it is, anything
// else as 0x7F. Half the bytes of CP932 to scan, and a query's first and
// last byte, which the byte finder looks for, are each as rare as a kana
// rather than the 0x83 that leads every katakana. Not text: it is only
// ever compared with another packed key.
std::string PackedKanaKey(std::string_view reading);

// PackedKanaKey(reading) and RomajiKeyOfReading(reading, false), folding
// the reading once for both.
std::pair<std::string, std::string> PackedAndRomajiKeys(std::string_view reading);

// The romaji key of a kept reading. `fields` are separated by ASCII spaces in
// an area reading (prefecture, city, town): long vowels are collapsed within
// a field, never across a seam. An organization's reading is one field.
std::string RomajiKeyOfReading(std::string_view reading, bool fieldsBySpaces);

// The romaji keys of a query typed in Latin letters (and digits): one for
// each way of reading its ambiguous syllables (ti as チ or ティ, di as ディ
// or ぢ, wo as ウォ or を), a record matching when its key holds any of them.
// A run of one letter longer than any reading's spelling makes (nnnn)
// stays as typed, so that it finds nothing.
std::vector<std::string> RomajiKeysOfLatin(std::string_view latin);

// True for a query of Latin letters, digits, blanks, hyphens and
// apostrophes, with at least one letter.
bool IsLatinQuery(std::string_view query);

}  // namespace brevanto
