// Comma text: the fields of one CSV line.
#include "text/CommaText.h"

namespace brevanto {

namespace {

bool IsBlank(unsigned char b) { return b >= 0x01 && b <= 0x20; }

}  // namespace

void cp932::SplitCommaText(std::string_view text, TStringList& list) {
  list.Clear();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  std::string field;
  while (i < n) {
    field.clear();
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field.push_back(text[i++]);
      }
    } else {
      const size_t start = i;
      while (i < n && text[i] != ',' && !IsBlank(text[i])) ++i;
      field.assign(text.substr(start, i - start));
    }
    list.Add(field);
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == ',') {
      ++i;
      while (i < n && IsBlank(text[i])) ++i;
      // A comma that is the last byte leaves an empty last field; one followed
      // only by blanks leaves none.
      if (i == n && text[n - 1] == ',') list.Add("");
    }
  }
}

}  // namespace brevanto
