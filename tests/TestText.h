// Small helpers for tests that write CP932 data: tables read as Japanese.
#pragma once

#include <string>
#include <vector>

#include "text/Cp932.h"

// CP932 bytes of a UTF-8 literal.
inline std::string J(const std::string& utf8) { return brevanto::Utf8ToCp932(utf8); }

// The lines, each followed by CR LF, as the data files are written.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}
