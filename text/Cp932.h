// Conversion between CP932 bytes and Unicode, for the edges a person sees:
// widgets, the clipboard and the terminal. The mapping is Windows' (0x817C is
// U+FF0D), taken from the C library's "CP932" converter into tables when
// the program is built.
// For characters with two codes the encoder writes what Windows writes.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// Bytes that CP932 cannot decode (a lone lead byte, an undefined pair) become
// U+FFFD, one per byte.
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Cp932ToUtf8(std::string_view cp932);
// The same, appended to `out`: a long output converted line by line into
// one buffer allocates nothing per line.
void AppendCp932AsUtf8(std::string& out, std::string_view cp932);
// The same, written to `out`, which has room for 3 * cp932.size() bytes (no
// byte becomes more than three); returns the number of bytes written.
size_t WriteCp932AsUtf8(std::string_view cp932, char* out);

// A character that CP932 cannot hold becomes a NUL byte; three that stand
// for one it holds are written as that one: 巿 (U+5DFF) as 市, 𠮷 as 吉, 𡈽
// as 土, and so are the Kangxi radicals (⼤ U+2F24 as 大). No line of a data file holds a NUL (reading ends a text there), so
// such a character can never match anything by accident, and the rest of
// the text stays as typed.
std::string Utf16ToCp932(std::u16string_view text);
// Malformed UTF-8 (overlong forms and encoded surrogates included) becomes
// one NUL per byte that begins no character. Six characters that CP932 does
// not hold as such are written as the symbols they stand for, as iconv does:
// U+301C as 81 60, U+2212 as 81 7C, U+2016 as 81 61, U+00A2 as 81 91,
// U+00A3 as 81 92 and U+00AC as 81 CA.
std::string Utf8ToCp932(std::string_view utf8);

// True when `text` is wholly well-formed UTF-8. A CP932 text with Japanese
// in it almost never is, even where some of its bytes happen to form UTF-8.
bool IsUtf8(std::string_view text);

// Converts well-formed UTF-8 into CP932 in `out`, for files that must be
// taken whole or not at all. Returns std::string_view::npos when every
// character converted, otherwise the offset of the first character that is
// malformed or that CP932 cannot hold (`out` is then incomplete).
size_t Utf8ToCp932Exact(std::string_view utf8, std::string& out);

}  // namespace brevanto
