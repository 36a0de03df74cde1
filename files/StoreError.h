// The store's one error type. It carries what failed, the file, the line
// where there is one and the system's error number as data, so that each
// caller can word it in its own language (the window in Japanese, the
// command-line program in English). what() is the English wording.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace brevanto {

enum class StoreErrorKind {
  Open,            // the file could not be opened
  Read,            // it opened but could not be read
  Create,          // a new file could not be created (or put in place)
  Write,           // writing it failed
  NoMemory,        // not enough memory to hold or convert it
  TooLarge,        // larger than the store can hold
  BadLine,         // a line of an input file that cannot be imported (Detail says why)
  BadFile,         // an input file that is not what it should be (Detail says why)
  Busy,            // another import is writing into the same data folder
  NotRegularFile,  // a FIFO, a device or a folder where a file must be
};

class StoreError : public std::runtime_error {
 public:
  // `line` counts from 1; 0 means no line. `systemError` is an errno value,
  // 0 when the system reported none. `detail` is an English phrase that
  // completes the message for BadLine and BadFile.
  StoreError(StoreErrorKind kind, std::string file, int systemError = 0, size_t line = 0, std::string detail = {});

  StoreErrorKind Kind() const { return kind_; }
  const std::string& File() const { return file_; }
  int SystemError() const { return systemError_; }
  size_t Line() const { return line_; }
  const std::string& Detail() const { return detail_; }

 private:
  StoreErrorKind kind_;
  std::string file_;
  int systemError_;
  size_t line_;
  std::string detail_;
};

}  // namespace brevanto
