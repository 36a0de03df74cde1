// The design's operations on CP932 text: every text is a std::string of
// CP932 bytes, positions count bytes from 1, and a byte 0x81-0x9F or
// 0xE0-0xFC always leads a two-byte character.
#pragma once

#include <string>
#include <string_view>

namespace brevanto::cp932 {

inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// At most n bytes of s from position i (from 1); i below 1 counts as 1; an i
// past the end or a negative n gives the empty text.
std::string SubText(std::string_view s, long long i, long long n);

// Position (from 1) of the first occurrence of sub in s that begins on the
// first byte of a character; 0 if none or either text is empty.
size_t TextPos(std::string_view sub, std::string_view s);

// True when sub occurs in s at a character boundary.
inline bool Contains(std::string_view s, std::string_view sub) { return TextPos(sub, s) != 0; }

// Replaces every occurrence of old_ (found with TextPos, left to right,
// without overlap) by new_; inserted text is never searched again.
std::string ReplaceEvery(std::string_view s, std::string_view old_, std::string_view new_);

}  // namespace brevanto::cp932
