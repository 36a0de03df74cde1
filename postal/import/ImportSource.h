// What an import reads from one input path: the CSV text as CP932 bytes and
// the date of the data. The path may name the postal service's CSV file, its
// zip archive, or the UTF-8 edition (plain or zipped); which one is decided
// by the content, never by the name.
#pragma once

#include <functional>
#include <string>

#include "files/ZipLimits.h"

namespace brevanto {

struct TImportSource {
  std::string Text;  // the CSV's bytes in CP932, line ends as they were
  std::string Date;  // "YYYY-MM-DD": when the CSV (the archive's entry or the file) was last modified
};

// Reads `path` whole. A zip archive must hold exactly one entry whose name
// ends in ".csv" (in any case); that entry is read in memory and nothing is
// unpacked to disk. A text that is wholly well-formed UTF-8 and not plain
// ASCII (or begins with a UTF-8 byte-order mark, which is dropped) is the
// UTF-8 edition and is converted to CP932; a character CP932 cannot hold ends
// the read with an error naming the line. Anything else is taken as CP932,
// byte for byte. `progress` (may be empty) is called now and then while a large
// archive is inflated. Throws StoreError naming `path`.
TImportSource ReadImportSource(const std::string& path, const std::function<void()>& progress = {});

// True when `bytes` begin as a zip archive does.
bool LooksLikeZip(const std::string& bytes);

}  // namespace brevanto
