// A table as the text a spreadsheet program saves, for tests that make
// their lists.
#pragma once

#include <string>
#include <vector>

using Table = std::vector<std::vector<std::string>>;

// CSV text as a spreadsheet program writes it: every field that needs it
// quoted, CR LF.
inline std::string CsvText(const Table& rows, char separator = ',') {
  std::string s;
  for (const auto& r : rows) {
    for (size_t i = 0; i < r.size(); ++i) {
      if (i) s += separator;
      const std::string& f = r[i];
      if (f.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) {
        s += f;
        continue;
      }
      s += '"';
      for (char c : f) s += c == '"' ? std::string("\"\"") : std::string(1, c);
      s += '"';
    }
    s += "\r\n";
  }
  return s;
}
