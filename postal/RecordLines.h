// How many lines of a data file make one record: the code and the address
// of an area; the code, the address and the name of an organization.
#pragma once

#include <cstddef>

namespace brevanto {

constexpr size_t kAreaRecordLines = 2;
constexpr size_t kOrgRecordLines = 3;

}  // namespace brevanto
