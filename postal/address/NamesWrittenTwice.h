// Names written twice, as when a column of the city is joined to an
// address that names it already: the prefecture (大阪府大阪府吹田市), the
// county (三島郡三島郡島本町), the city with wards (札幌市札幌市中央区) and the
// municipality (吹田市吹田市藤が丘町, 吹田市大阪府吹田市…) are read once, so that
// the second copy is never taken for a town.
#pragma once

#include <string_view>

#include "postal/address/TownIndex.h"

namespace brevanto::address {

// Where the municipality's part of `text` begins, `at` being where it
// would: past the prefecture `prefecture` (folded, "" when none was
// written) written again, and past the first of a county (…郡) or a city
// (…市) written twice.
size_t PastNamesWrittenTwice(std::string_view text, size_t at, std::string_view prefecture);

// Where the town of `m` begins, `townAt` being the end of its name in
// `text`: past its name written again (with the county or without it, the
// prefecture `prefecture` before it or not), unless a town of `m` begins so.
size_t PastMunicipalityWrittenTwice(const Municipality& m, std::string_view text, size_t townAt,
                                    std::string_view prefecture);

}  // namespace brevanto::address
