// The address number (住所表示番号) of the customer barcode, taken from
// what follows the town in an address (住所B) by the postal service's
// extraction rules, and the box number of a 私書箱 address.
#pragma once

#include <string>
#include <string_view>

namespace brevanto::barcode {

// The address number of `afterTown` (UTF-8): "1丁目3番2号 郵便プラザ503室"
// gives "1-3-2-503", "東3丁目-20-5 郵便・A&bコーポB604号" gives
// "3-20-5B604". Digits, hyphens and capitals A-Z only; "" when nothing is
// taken. Full-width letters and digits count as their ASCII forms.
// Linear in the length of the text.
std::string AddressNumberOf(std::string_view afterTown);

// The number of a post-office box (私書箱) in `afterTown` (UTF-8), the
// digits after "私書箱" ("私書箱第215号", "私書箱 215"); kanji numerals
// read as digits; "" when there is none.
std::string PostBoxNumberOf(std::string_view afterTown);

}  // namespace brevanto::barcode
