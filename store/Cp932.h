// Conversion between CP932 bytes and Unicode, for the edges a person sees:
// widgets, the clipboard and the terminal. The mapping is Windows' (0x817C is
// U+FF0D), taken from the C library's "CP932" converter once, into tables.
#pragma once

#include <string>
#include <string_view>

namespace brevanto {

// Bytes that CP932 cannot decode (a lone lead byte, an undefined pair) become
// U+FFFD, one per byte.
std::u16string Cp932ToUtf16(std::string_view cp932);
std::string Cp932ToUtf8(std::string_view cp932);

// A character that CP932 cannot hold becomes a NUL byte. No line of a data
// file holds a NUL (reading ends a text there), so such a character can
// never match anything by accident, and the rest of the text stays as typed.
std::string Utf16ToCp932(std::u16string_view text);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace brevanto
