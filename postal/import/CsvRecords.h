// The conversion of one line of the postal service's CSV files into one line
// of a data file's records, and back into the record's lines. Import runs
// these over whole files; they are public so that tests and fuzzers can drive
// a single line.
#pragma once

#include <string>
#include <string_view>

#include "text/StringList.h"

namespace brevanto {

// KEN_ALL.CSV writes this in the town-area field (8) of the line that covers
// a whole municipality; the address is then the prefecture and municipality.
// Compared with the field as read, before normalisation.
extern const std::string_view kNoTownArea;  // "以下に掲載がない場合"

// Fields an area line needs (0-8) and an organization line needs (0-7).
constexpr size_t kAreaFieldsNeeded = 9;
constexpr size_t kOrgFieldsNeeded = 8;

// Reads the first `want` fields of `text` by the rules of SplitCommaText, as
// views into `text`, and returns how many it found (at most `want`; fewer
// only when the text has fewer). Returns -1 when one of them is a quoted
// field with a doubled quote inside, whose text no view can hold: the caller
// then splits with SplitCommaText. Import reads a few fields of each line
// this way instead of building a list of all of them.
int PeekCommaFields(std::string_view text, std::string_view* fields, int want);

// The first `want` fields of a line as views: from PeekCommaFields, or from a
// full split into `list` when a field holds a doubled quote. Returns the
// number of fields.
int ReadFields(std::string_view line, std::string_view* fields, int want, cp932::TStringList& list);

// True for seven ASCII digits: the code field a usable line must hold, so
// that the other file, or a file of anything else, yields no records.
bool IsPostalCode(std::string_view field);

// Replaces `lines` by the lines of a CSV file's bytes (the rules of
// SplitLines). A NUL byte, which would end the text there, is a StoreError
// naming the file and the NUL's line instead.
void SplitCsvLines(std::string bytes, const std::string& csvPath, cp932::TStringList& lines);

// Builds the converted line of one KEN_ALL.CSV line into `out`: the code
// (field 2), a space, then fields 6, 7 and 8 run together (8 left out when it
// is kNoTownArea), normalised as area text. Returns false, leaving `out`
// undefined, for a line with too few fields or whose field 2 is no postal
// code (IsPostalCode). `fields` is working storage.
bool ConvertAreaLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out);

// The same for one JIGYOSYO.CSV line: the code (field 7), a space, fields 3
// to 6 run together, a space, the name (field 2), normalised as organization
// text; false also when field 7 is no postal code.
bool ConvertOrgLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out);

// Appends the two lines of an area record: bytes 1-7 of the converted line
// and bytes 9 to its end. The cut is at these positions whatever the code.
void AppendAreaRecord(std::string_view converted, cp932::TStringList& out);

// Appends the three lines of an organization record: items 0, 1 and 2 of the
// converted line split as comma text; further items are dropped. Returns
// false, appending nothing, when it yields fewer than three items (an empty
// code, address or name). `items` is working storage.
bool AppendOrgRecord(std::string_view converted, cp932::TStringList& items, cp932::TStringList& out);

}  // namespace brevanto
