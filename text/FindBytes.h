// Finding a string of bytes in a larger one, as fast as the processor can
// read memory. The C library's memmem looks at the bytes one by one and was
// most of the time of a whole search; this finder compares the query's
// first and last byte with sixteen or thirty-two places at once and looks
// closer only where both agree.
#pragma once

#include <cstddef>
#include <string_view>

namespace brevanto {

// The first place in `text` where `query` begins, or std::string_view::npos.
// An empty query is found at 0.
size_t FindBytes(std::string_view text, std::string_view query);

// How many times `byte` stands in `text`, sixteen bytes at a time: lines
// are counted up to a hit this way, rather than listed.
size_t CountByte(std::string_view text, char byte);

// The ways FindBytes may take, each usable on its own so that every one of
// them is tested on any machine that can run it.
enum class FindWay { Plain, Sse2, Avx2 };
bool CanFindWay(FindWay way);
size_t FindBytesWay(FindWay way, std::string_view text, std::string_view query);

}  // namespace brevanto
