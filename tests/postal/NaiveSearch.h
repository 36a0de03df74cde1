// Search written the plain way: build each record's result line, test it
// with TextPos, sort. The store's in-place scan must give the same lines.
// Variants (text modes only) are folded line by line, character by
// character, straight from the class table; a written postal code is read
// with a regular expression.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "postal/Kadrel.h"
#include "postal/Variants.h"
#include "text/StringList.h"
#include "text/TextOperations.h"

inline std::string NaiveFold(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t len = brevanto::cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    std::string ch = s.substr(i, len);
    if (len == 2)
      for (const auto& c : brevanto::VariantClasses())
        for (size_t m = 0; m < c.members.size(); m += 2)
          if (c.members.substr(m, 2) == ch) ch = std::string(c.members.substr(0, 2));
    out += ch;
    i += len;
  }
  return out;
}

// The digits of "〒105-0011", " 105ー0011 ", "〒 105", ...; q itself otherwise.
inline std::string NaiveWrittenCode(const std::string& q) {
  // ー is 81 5B, and 5B is "[" to the regex, hence the escape.
  static const std::regex written(
      "^(?: |\\t|\x81\x40)*(?:\x81\xA7(?: |\\t|\x81\x40)*)?"
      "(?:([0-9]{3})(?:-|\x81\\[)([0-9]+)|([0-9]+))(?: |\\t|\x81\x40)*$");
  std::smatch m;
  if (!std::regex_match(q, m, written)) return q;
  return m[3].matched ? m[3].str() : m[1].str() + m[2].str();
}

// On Ok fills `out` with the sorted result lines.
inline brevanto::SearchResult NaiveSearch(const std::vector<std::string>& area, const std::vector<std::string>& org,
                                          const std::string& query, brevanto::SearchMode mode,
                                          brevanto::SearchScope scope, std::vector<std::string>& out,
                                          brevanto::SearchMatching matching = brevanto::SearchMatching::Exact) {
  using namespace brevanto;
  const bool areaScope = scope == SearchScope::Area || scope == SearchScope::Both;
  const bool orgScope = scope == SearchScope::Organization || scope == SearchScope::Both;
  if (!areaScope && !orgScope) return SearchResult::BadScope;
  std::string q = TqvKadrel::Normalize(query, NormalizeKind::Organization);
  const bool textMode = mode == SearchMode::All || mode == SearchMode::Address || mode == SearchMode::Organization;
  const bool codeMode = mode == SearchMode::Code3 || mode == SearchMode::Code5 || mode == SearchMode::Code7;
  if (!textMode && !codeMode) return SearchResult::BadMode;
  if (mode == SearchMode::Organization && scope == SearchScope::Area) return SearchResult::OrgModeAreaScope;
  const size_t n = mode == SearchMode::Code3 ? 3 : mode == SearchMode::Code5 ? 5 : 7;
  if (codeMode) q = NaiveWrittenCode(q);
  if (codeMode && q.size() != n) return SearchResult::BadLength;
  // Codes are compared as they are: variants are a matter of text.
  const bool fold = matching == SearchMatching::Variants && textMode;
  if (fold) q = NaiveFold(q);
  auto text = [&](const std::string& s) { return fold ? NaiveFold(s) : s; };
  cp932::TStringList results;
  auto scan = [&](const std::vector<std::string>& lines, size_t k) {
    for (size_t r = 0; r + k <= lines.size(); r += k) {
      std::string line = lines[r];
      for (size_t j = 1; j < k; ++j) line += " " + lines[r + j];
      bool match = false;
      if (mode == SearchMode::All) match = cp932::TextPos(q, text(line)) != 0;
      else if (mode == SearchMode::Address) match = cp932::TextPos(q, text(lines[r + 1])) != 0;
      else if (mode == SearchMode::Organization) match = k == 3 && cp932::TextPos(q, text(lines[r + 2])) != 0;
      else match = cp932::SubText(lines[r], 1, static_cast<long long>(n)) == q;
      if (match) results.Add(line);
    }
  };
  if (areaScope && mode != SearchMode::Organization) scan(area, 2);
  if (orgScope) scan(org, 3);
  cp932::SortLines(results);
  out = results.ToVector();
  return SearchResult::Ok;
}
