// Search written the plain way: build each record's result line, test it
// with TextPos, sort. The store's in-place scan must give the same lines.
#pragma once

#include <string>
#include <vector>

#include "Kadrel.h"
#include "Text.h"

// Returns the result code; on 0 fills `out` with the sorted result lines.
inline int NaiveSearch(const std::vector<std::string>& area, const std::vector<std::string>& org,
                       const std::string& query, int mode, int scope, std::vector<std::string>& out) {
  using namespace brevanto;
  if (scope < 1 || scope > 3) return 4;
  const std::string q = TqvKadrel::Normalize(query, 2);
  if (mode < 0 || mode > 5) return 3;
  if (mode == 2 && scope == 1) return 8;
  const size_t n = mode == 3 ? 3 : mode == 4 ? 5 : 7;
  if (mode >= 3 && q.size() != n) return 5;
  TStringList results;
  auto scan = [&](const std::vector<std::string>& lines, size_t k) {
    for (size_t r = 0; r + k <= lines.size(); r += k) {
      std::string line = lines[r];
      for (size_t j = 1; j < k; ++j) line += " " + lines[r + j];
      bool match = false;
      if (mode == 0) match = TextPos(q, line) != 0;
      else if (mode == 1) match = TextPos(q, lines[r + 1]) != 0;
      else if (mode == 2) match = k == 3 && TextPos(q, lines[r + 2]) != 0;
      else match = SubText(lines[r], 1, static_cast<long long>(n)) == q;
      if (match) results.Add(line);
    }
  };
  if ((scope == 1 || scope == 3) && mode != 2) scan(area, 2);
  if (scope == 2 || scope == 3) scan(org, 3);
  SortLines(results);
  out = results.ToVector();
  return 0;
}
