// RecordScan: one pass of FindBytes over the searched bytes; each hit is placed
// on its line by counting line ends, checked against the field and the
// character boundaries, and its record is built as a result line.
#include "postal/RecordScan.h"

#include <string>
#include <vector>

#include "text/FindBytes.h"

namespace brevanto {

namespace {

// No line holds a CR or an LF, so such a query matches nothing; in the
// file's bytes it would match line ends.
bool HasLineEnd(std::string_view q) { return q.find_first_of("\r\n") != std::string_view::npos; }

// The start of the line `back` lines before the line that begins at `start`.
size_t LinesBack(const LineText& file, size_t start, size_t back) {
  const std::string_view t = file.Text();
  for (; back > 0; --back) {
    size_t end = start - 1;  // the last byte of the line end before `start`
    if (t[end] == '\n' && end > 0 && t[end - 1] == '\r') --end;
    start = file.LineStart(end);
  }
  return start;
}

// The first place at or after `from` where q begins in `searched`.
size_t FindFrom(std::string_view searched, size_t from, std::string_view q) {
  const size_t found = FindBytes(searched.substr(from), q);
  return found == std::string_view::npos ? found : from + found;
}

// Appends the result line of the record that begins at `start`; returns
// where the next record begins.
size_t AddRecord(const LineText& file, size_t start, size_t k, std::vector<std::string_view>& lines,
                 cp932::TStringList& out) {
  lines.clear();
  for (size_t i = 0; i < k; ++i) {
    const size_t end = file.LineEnd(start);
    lines.push_back(file.Text().substr(start, end - start));
    start = file.AfterLineEnd(end);
  }
  out.AddJoined(lines.data(), lines.size());
  return start;
}

// A query with a space may span the space that joins two lines of a field:
// such a field is matched the plain way, record by record, with its lines
// joined. Only mode 0 queries with a space come here.
void ScanJoined(const LineText& file, std::string_view searched, size_t k, FieldRange field, std::string_view q,
                cp932::TStringList& out) {
  const std::string_view t = file.Text();
  const size_t records = file.LineCount() / k;
  // When the field is the whole record of the file's own bytes, the text
  // matched is the result line itself.
  const bool whole = field.firstLine == 0 && field.lastLine == k - 1 && searched.data() == t.data();
  std::string result, text;
  size_t start = 0;
  for (size_t r = 0; r < records; ++r) {
    result.clear();
    text.clear();
    for (size_t i = 0; i < k; ++i) {
      const size_t end = file.LineEnd(start);
      if (i > 0) result.push_back(' ');
      result.append(t.substr(start, end - start));
      if (!whole && i >= field.firstLine && i <= field.lastLine) {
        if (i > field.firstLine) text.push_back(' ');
        text.append(searched.substr(start, end - start));
      }
      start = file.AfterLineEnd(end);
    }
    if (cp932::TextPos(q, whole ? result : text) != 0) out.Add(result);
  }
}

}  // namespace

void ScanText(const LineText& file, std::string_view searched, size_t k, FieldRange field, std::string_view q,
              cp932::TStringList& out) {
  const size_t records = file.LineCount() / k;
  if (records == 0 || q.empty() || HasLineEnd(q)) return;
  if (field.firstLine != field.lastLine && q.find(' ') != std::string_view::npos)
    return ScanJoined(file, searched, k, field, q, out);
  // Without a space or a line end in q, every hit lies within one line, and
  // the first byte of every line is a character boundary of the joined
  // field too (the joining space is either a character of its own or the
  // trail byte of a lead byte that ends the line before), so each hit is
  // checked from the start of its own line.
  const size_t linesRead = records * k;
  const char* base = searched.data();
  const size_t n = searched.size();
  std::vector<std::string_view> lines;
  size_t from = 0;
  size_t lineStart = std::string_view::npos;
  size_t boundary = 0;  // a boundary of that line at or before every later hit in it
  while (from + q.size() <= n) {
    const size_t p = FindFrom(searched, from, q);
    if (p == std::string_view::npos) break;
    const size_t line = file.LineOf(p);
    if (line >= linesRead) break;
    const size_t j = line % k;
    if (j < field.firstLine || j > field.lastLine) {
      from = file.LineEnd(p);
      continue;
    }
    const size_t start = file.LineStart(p);
    if (start != lineStart) {
      lineStart = start;
      boundary = start;
    }
    while (boundary < p) {
      boundary += cp932::IsLeadByte(static_cast<unsigned char>(base[boundary])) ? 2 : 1;
    }
    if (boundary != p) {
      from = p + 1;
      continue;
    }
    from = AddRecord(file, LinesBack(file, start, j), k, lines, out);
    lineStart = std::string_view::npos;
  }
}

void ScanCode(const LineText& file, std::string_view searched, size_t k, std::string_view q, cp932::TStringList& out) {
  const size_t records = file.LineCount() / k;
  if (records == 0 || q.empty() || HasLineEnd(q)) return;
  const size_t linesRead = records * k;
  const size_t n = searched.size();
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from + q.size() <= n) {
    const size_t p = FindFrom(searched, from, q);
    if (p == std::string_view::npos) break;
    const size_t line = file.LineOf(p);
    if (line >= linesRead) break;
    if ((p > 0 && !LineText::IsLineEnd(searched[p - 1])) || line % k != 0) {
      from = file.LineEnd(p);
      continue;
    }
    from = AddRecord(file, p, k, lines, out);
  }
}

}  // namespace brevanto
