// The reading of each record, as the import takes it from the postal
// service's CSV files: KEN_ALL.CSV fields 3 to 5 (prefecture, city, town,
// half-width katakana; full-width in the UTF-8 edition) and JIGYOSYO.CSV
// field 1 (the organization's name).
//
// A reading is kept as a person writes it on a form, in full-width
// katakana. An area's reading is its three parts joined by single ASCII
// spaces; a town part that is a placeholder (イカニケイサイガナイバアイ,
// ...ノツギニバンチガクルバアイ) is left out, and so are the readings of
// bracketed notes (ソノタ, チョウメ, ...), which say nothing of how a
// place is called.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/StringList.h"

namespace brevanto {

// The reading of every line of KEN_ALL.CSV (or of its UTF-8 edition), by
// line index; "" for a line too short to be a record. A town name that the
// file cuts over several lines (an opening bracket closed on a later line
// of the same code) gives each of those lines the whole reading: the
// lines' readings joined, a reading that repeats the line before it taken
// once.
std::vector<std::string> AreaReadings(const cp932::TStringList& csvLines);

// The reading of one JIGYOSYO.CSV line; "" for a line too short.
std::string OrgReading(std::string_view csvLine, cp932::TStringList& fields);

// The town part of an area reading: without bracketed notes, and empty for
// a placeholder. `reading` is the whole town reading, `town` the town field.
std::string TownReading(std::string_view reading, std::string_view town);

}  // namespace brevanto
