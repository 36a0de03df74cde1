// The lines of a data file as the store reads them, for comparing what an
// import wrote.
#pragma once

#include <string>
#include <vector>

#include "files/FileReading.h"
#include "text/StringList.h"

inline std::vector<std::string> FileLines(const std::string& path) {
  brevanto::cp932::TStringList list;
  brevanto::cp932::LoadLines(list, path);
  return list.ToVector();
}
