// The fixed set of real queries the search and memory benchmarks use: parts
// of real addresses and organization names, from rare to very common, and
// code prefixes. Written in UTF-8 here and converted to CP932 once.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Queries for the text modes (0 all, 1 address, 2 organization).
inline const std::vector<std::string> kTextQueries = {
    "千代田", "丸の内",   "札幌市", "中央区", "大字", "1丁目", "ビル",     "霞が関", "大阪府", "那覇",
    "銀行",   "株式会社", "大学",   "病院",   "郵便", "日本",  "センター", "ＮＴＴ", "渋谷",   "博多",
};

// Twelve of them, from rare to very common, for the whole-process runs.
inline const std::vector<std::string> kWholeProcessQueries = {
    "霞が関", "那覇", "丸の内", "博多", "千代田", "渋谷", "札幌市", "大阪府", "銀行", "大学", "ビル", "株式会社",
};

// Code prefixes for modes 3, 4 and 5 (3, 5 and 7 digits).
inline const std::vector<std::string> kCodeQueries[3] = {
    {"100", "060", "530", "900", "981"},
    {"10000", "06000", "53000", "90000", "98100"},
    {"1000001", "0600000", "5300001", "9000001", "9810000"},
};

}  // namespace bench
