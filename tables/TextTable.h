// Comma-separated (RFC 4180) and tab-separated text tables, read as a
// stream: quoted fields may hold the separator, doubled quotes and line
// breaks; a record ends with CR LF, LF or a lone CR.
#pragma once

#include <memory>
#include <string_view>

#include "tables/ByteSource.h"
#include "tables/TableRow.h"

namespace brevanto::tables {

// Decided from all the source's bytes: UTF-8 (after a byte-order mark or
// not) when every byte is well-formed UTF-8 (plain ASCII included), else
// CP932 when most of its characters beyond ASCII are no UTF-8; a file with
// a byte-order mark or otherwise mostly UTF-8 that holds bytes no UTF-8 is
// refused with a TableError naming the first such line, never read as
// CP932. Reads the source once and rewinds it.
TextEncoding DetectEncoding(ByteSource& source);

// The separator of a text table whose kind its name does not tell: a tab
// when the first line holds more tabs than commas, else a comma.
char GuessSeparator(std::string_view firstBytes);

// Reads `source` (encoding as detected, the byte-order mark skipped) as
// records separated by `separator`. A NUL byte (a binary file) and a quote
// left open at the end are TableError naming the line.
std::unique_ptr<TableReader> ReadTextTable(ByteSource source, char separator);

}  // namespace brevanto::tables
