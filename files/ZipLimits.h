// What a zip archive's entry may claim before it is refused unread, for every
// archive this program reads whole in memory (the postal service's archives,
// a workbook's parts). The postal service's files are a few tens of megabytes
// and compress about 7:1, so an entry beyond either limit is none of ours,
// and expanding it could take gigabytes of memory.
#pragma once

namespace brevanto {

constexpr unsigned long long kMaxZipEntryBytes = 256ull * 1024 * 1024;
constexpr unsigned long long kMaxZipExpansion = 100;

}  // namespace brevanto
