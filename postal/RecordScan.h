// The scans a search runs over the records of one data file, as loaded.
// A record is `k` consecutive lines (2 for areas, 3 for organizations); its
// result line is its lines joined by single spaces. Lines after the last
// whole record are never read.
//
// Each scan matches in `searched`, which is either the file's own text or a
// copy of it that keeps every byte where it was (and so every line end):
// positions found in it are taken as positions in the file, and the result
// lines are built from the file's own bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "postal/LineText.h"
#include "text/StringList.h"
#include "text/TextOperations.h"

namespace brevanto {

// The lines of a record (counted from 0 within it) a text match must lie in.
struct FieldRange {
  size_t firstLine;
  size_t lastLine;
};

// Appends the result line of every record whose field, its lines joined by
// single spaces, holds q at a character boundary of that text (TextPos).
void ScanText(const LineText& file, std::string_view searched, size_t k, FieldRange field, std::string_view q,
              cp932::TStringList& out);

// Appends the result line of every record whose first line begins with q.
void ScanCode(const LineText& file, std::string_view searched, size_t k, std::string_view q, cp932::TStringList& out);

}  // namespace brevanto
