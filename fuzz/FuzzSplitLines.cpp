// SplitLines against the line rules applied one byte at a time: CR LF, a
// lone CR and a lone LF each end a line, a final end adds no empty line, a
// NUL ends the text.
#include <cstdint>
#include <string>
#include <vector>

#include "text/StringList.h"

namespace {

std::vector<std::string> LinesByteByByte(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes seen since the last line end
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brevanto::cp932::TStringList list;
  list.Add("stale");  // must be cleared
  brevanto::cp932::SplitLines(list, text);
  if (list.ToVector() != LinesByteByByte(text)) __builtin_trap();
  // A record layout over the same lines keeps every line's text.
  const auto before = list.ToVector();
  list.JoinRecords(1 + size % 3);
  if (list.ToVector() != before) __builtin_trap();
  return 0;
}
