// A table file that cannot be taken as one: not a table at all, or broken
// at a line. The command-line program words it in English; `Detail` says
// what is wrong, `Line` where (0: the file as a whole).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace brevanto::tables {

class TableError : public std::runtime_error {
 public:
  TableError(std::string file, size_t line, std::string detail)
      : std::runtime_error("\"" + file + "\"" + (line ? ", line " + std::to_string(line) : std::string()) + ": " +
                           detail),
        file_(std::move(file)),
        line_(line),
        detail_(std::move(detail)) {}

  const std::string& File() const { return file_; }
  size_t Line() const { return line_; }
  const std::string& Detail() const { return detail_; }

 private:
  std::string file_;
  size_t line_;
  std::string detail_;
};

}  // namespace brevanto::tables
