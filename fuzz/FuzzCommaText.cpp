// SplitCommaText against the comma-text rules written as a plain state
// machine, and the import's field reader against SplitCommaText.
#include <cstdint>
#include <string>
#include <vector>

#include "postal/import/CsvRecords.h"
#include "text/CommaText.h"
#include "text/StringList.h"

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x20; }

// Blanks (0x01-0x20) before a field are skipped. A quoted field runs to the
// next single quote, a doubled one standing for one; an unclosed quote runs
// to the end. Any other field runs to the next comma or blank. After a
// field, blanks are skipped, then one comma and the blanks behind it; a
// comma that is the last byte gives an empty last field.
std::vector<std::string> Fields(std::string_view t) {
  std::vector<std::string> out;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < t.size() && Blank(t[i])) ++i;
  };
  skipBlanks();
  while (i < t.size()) {
    std::string f;
    if (t[i] == '"') {
      for (++i; i < t.size(); ++i) {
        if (t[i] != '"') {
          f += t[i];
        } else if (i + 1 < t.size() && t[i + 1] == '"') {
          f += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    } else {
      for (; i < t.size() && t[i] != ',' && !Blank(t[i]); ++i) f += t[i];
    }
    out.push_back(f);
    skipBlanks();
    if (i < t.size() && t[i] == ',') {
      ++i;
      skipBlanks();
      if (i == t.size() && t.back() == ',') out.push_back("");
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brevanto::cp932::TStringList list;
  list.Add("stale");
  brevanto::cp932::SplitCommaText(text, list);
  const std::vector<std::string> expected = Fields(text);
  if (list.ToVector() != expected) __builtin_trap();

  for (int want : {1, 3, 8, 9}) {
    std::string_view peeked[9];
    const int n = brevanto::PeekCommaFields(text, peeked, want);
    if (n < 0) {
      // Only a doubled quote inside a quoted field may refuse the line.
      if (text.find("\"\"") == std::string_view::npos) __builtin_trap();
      continue;
    }
    if (static_cast<size_t>(n) != std::min(expected.size(), static_cast<size_t>(want))) __builtin_trap();
    for (int i = 0; i < n; ++i)
      if (peeked[i] != expected[static_cast<size_t>(i)]) __builtin_trap();
  }
  return 0;
}
