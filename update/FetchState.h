// What the server said about the copy each data file was made from (its
// ETag and Last-Modified), kept in "KadrelU.txt" beside the data files, so
// that the next update asks whether the file changed since.
//
// One line per data file, fields split by tabs: the data file's name, the
// address it was fetched from, the date of its data (KadrelD.txt), the ETag
// and the Last-Modified. A line counts only while the data file still holds
// that date and the address is the same: data imported by hand since, or
// from another address, is fetched whole.
#pragma once

#include <string>

#include "update/HttpFetch.h"

namespace brevanto {

extern const char* const kFetchStateFileName;  // "KadrelU.txt"

// The validators to send for `dataFileName` fetched from `url`; empty when
// none count. Never throws: a missing or unreadable file means none.
TFetchValidators KnownValidators(const std::string& dataDir, const std::string& dataFileName, const std::string& url);

// Records the validators of the data just imported into `dataFileName`
// (with its present date), keeping the other lines. Throws StoreError.
void RecordValidators(const std::string& dataDir, const std::string& dataFileName, const std::string& url,
                      const TFetchValidators& validators);

}  // namespace brevanto
