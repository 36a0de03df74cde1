// Saving a file atomically: a reader sees the old file or the whole new one,
// never a part.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/StringList.h"

namespace brevanto {

// Writes `bytes` to a temporary file in the same folder, which replaces
// `path` only once it is complete. Throws StoreError.
void SaveFileAtomically(const std::string& path, std::string_view bytes);

// Removes, beside `path`, the temporary files that killed saves of it left:
// regular files named as SaveFileAtomically names them ("." + name + "." +
// six letters or digits) that no running save holds. Anything else in the
// folder is left alone.
void RemoveStaleSaves(const std::string& path);
// The same in `folder` (ending with "/") for every file whose name
// `isOurs` accepts: what killed saves of several files left.
void RemoveStaleSavesOf(const std::string& folder, const std::function<bool(const std::string& name)>& isOurs);

namespace cp932 {

// Writes every line followed by CR LF. The text goes to a temporary file in
// the same folder, named "." + the file's name + "." + six letters or digits,
// which replaces the target only once it is complete, so a failed save leaves
// the old file as it was. A symbolic link is kept: the file it points to is
// replaced. The new file keeps the old one's permissions, plus reading by its
// owner. Throws StoreError.
void SaveLines(const TStringList& list, const std::string& path);

}  // namespace cp932

}  // namespace brevanto
