// Reading a file whole into memory.
#pragma once

#include <string>

#include "text/StringList.h"

namespace brevanto {

// Reads a whole file as bytes; throws StoreError naming it.
std::string ReadFileBytes(const std::string& path);

// True for an existing file (not a folder), false otherwise.
bool FileFound(const std::string& path);

namespace cp932 {

// Throws StoreError (TooLarge) naming `path` when it is a file larger than a
// list can hold, so that nobody reads gigabytes only to find that out.
void RefuseFileTooLargeForList(const std::string& path);

// Reads the file whole and splits it like SplitLines. Throws
// StoreError naming the file when it cannot be opened or read, or is too
// large for a list.
void LoadLines(TStringList& list, const std::string& path);

}  // namespace cp932

}  // namespace brevanto
