// Whether a downloaded file is the postal service's archive: a zip holding
// the expected CSV file, before the import is given it. A captive portal's
// login page, an error page sent with status 200, or the other archive is
// refused here.
#pragma once

#include <string>
#include <vector>

namespace brevanto {

// Throws TUpdateError NotArchive unless `path` is a zip archive with one
// entry named one of `csvNames` (compared without case, folder ignored).
// `url` names the download in the message. Returns the number of line ends
// in that entry, counted as it is inflated and no further than `maxLines`
// + 1: an archive of many times the country is refused without being read
// into memory.
size_t CheckPostalArchive(const std::string& path, const std::string& url, const std::vector<std::string>& csvNames,
                          size_t maxLines);

}  // namespace brevanto
