// The English wording of the store's errors.
#include "files/StoreError.h"

#include <cstring>

namespace brevanto {

namespace {

// BadLine and BadFile share one wording; the line number and detail added by English tell them
// apart.
const char* Verb(StoreErrorKind kind) {
  switch (kind) {
    case StoreErrorKind::Open:
      return "cannot open file";
    case StoreErrorKind::Read:
      return "cannot read file";
    case StoreErrorKind::Create:
      return "cannot create file";
    case StoreErrorKind::Write:
      return "cannot write file";
    case StoreErrorKind::NoMemory:
      return "not enough memory for file";
    case StoreErrorKind::TooLarge:
      return "file too large";
    case StoreErrorKind::BadLine:
    case StoreErrorKind::BadFile:
      return "cannot import";
    case StoreErrorKind::Busy:
      return "cannot import into";
    case StoreErrorKind::NotRegularFile:
      return "not a regular file:";
  }
  // Reached only for a kind value outside the cases above.
  return "error with file";
}

std::string English(StoreErrorKind kind, const std::string& file, int systemError, size_t line,
                    const std::string& detail) {
  std::string text = std::string(Verb(kind)) + " \"" + file + "\"";
  if (line != 0) text += ": line " + std::to_string(line);
  if (!detail.empty()) text += ": " + detail;
  if (systemError != 0) text += std::string(": ") + std::strerror(systemError);
  return text;
}

}  // namespace

// The base is built first, so English reads file and detail before the members move them.
StoreError::StoreError(StoreErrorKind kind, std::string file, int systemError, size_t line, std::string detail)
    : std::runtime_error(English(kind, file, systemError, line, detail)),
      kind_(kind),
      file_(std::move(file)),
      systemError_(systemError),
      line_(line),
      detail_(std::move(detail)) {}

}  // namespace brevanto
