// Japan Post's digital addresses: seven letters and digits, at least one of
// each, written A7E-2FK2 or A7E2FK2. Only the postal service's online
// service knows where one points.
#pragma once

#include <string_view>

namespace brevanto::address {

// `text` is normalised (full-width letters and digits already ASCII).
bool IsDigitalAddress(std::string_view text);

}  // namespace brevanto::address
