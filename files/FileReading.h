// Reading a file whole into memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/FileBytes.h"
#include "text/StringList.h"

namespace brevanto {

// Reads a whole regular file as bytes; throws StoreError naming it. A
// FIFO or a device is refused at once (NotRegularFile), never waited on,
// and so is a file larger than `maxBytes` (TooLarge) before it is read.
std::string ReadFileBytes(const std::string& path, uint64_t maxBytes = UINT64_MAX);

// Reads a regular file whole, handing each piece to `onPiece` as soon as it
// is read, so that a caller can look at the bytes while they are fresh in
// the cache: every piece is `pieceSize` bytes except the last, and each is
// a view into the returned bytes. Anything but a regular file (a FIFO, a
// device, a folder) is refused at once with StoreError NotRegularFile,
// never waited on. Throws StoreError naming the file.
FileBytes ReadRegularFile(const std::string& path, size_t pieceSize,
                          const std::function<void(std::string_view piece)>& onPiece);

// The same for a file that must not exceed `maxSize` bytes, in one piece:
// a larger one (or one that grows past it while it is read) is refused
// with StoreError TooLarge before its room is taken.
FileBytes ReadRegularFileAtMost(const std::string& path, uint64_t maxSize);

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
