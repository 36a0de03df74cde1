// The conversion of the postal service's CSV lines into the data files'
// records.
#include "postal/import/CsvRecords.h"

#include <algorithm>
#include <cstring>

#include "files/StoreError.h"
#include "postal/Normalize.h"
#include "text/CommaText.h"
#include "text/TextOperations.h"

namespace brevanto {

using namespace std::string_view_literals;

const std::string_view kNoTownArea =
    "\x88\xC8\x89\xBA\x82\xC9\x8C\x66\x8D\xDA\x82\xAA\x82\xC8\x82\xA2\x8F\xEA\x8D\x87"sv;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

int ReadFields(std::string_view line, std::string_view* fields, int want, cp932::TStringList& list) {
  const int found = PeekCommaFields(line, fields, want);
  if (found >= 0) return found;
  cp932::SplitCommaText(line, list);
  const int n = static_cast<int>(std::min<size_t>(list.Count(), static_cast<size_t>(want)));
  for (int i = 0; i < n; ++i) fields[i] = list[static_cast<size_t>(i)];
  return n;
}

bool IsPostalCode(std::string_view field) {
  if (field.size() != 7) return false;
  for (const char c : field)
    if (c < '0' || c > '9') return false;
  return true;
}

void SplitCsvLines(std::string bytes, const std::string& csvPath, cp932::TStringList& lines) {
  // Splitting would end the text at a NUL, and the import would then report
  // success with the lines before it: a damaged or wrong file must not pass.
  const void* nul = std::memchr(bytes.data(), 0, bytes.size());
  if (nul) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - bytes.data());
    cp932::TStringList before;
    before.AssignText(bytes.substr(0, at));
    // The NUL's line: after the last complete line before it, or that last
    // line itself when no line end stands between them.
    const bool atLineStart = at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
    const size_t line = before.Count() + (atLineStart ? 1 : 0);
    throw StoreError(StoreErrorKind::BadLine, csvPath, 0, line, "the line holds a NUL byte");
  }
  lines.AssignText(std::move(bytes));
}

int PeekCommaFields(std::string_view text, std::string_view* fields, int want) {
  const size_t n = text.size();
  const char* t = text.data();
  size_t i = 0;
  int count = 0;
  while (i < n && IsBlank(t[i])) ++i;
  while (i < n && count < want) {
    if (t[i] == '"') {
      const size_t start = ++i;
      const void* quote = std::memchr(t + i, '"', n - i);
      if (!quote) {  // an unclosed quote runs to the end
        fields[count++] = text.substr(start);
        i = n;
      } else {
        const size_t end = static_cast<const char*>(quote) - t;
        if (end + 1 < n && t[end + 1] == '"') return -1;
        fields[count++] = text.substr(start, end - start);
        i = end + 1;
      }
    } else {
      const size_t start = i;
      while (i < n && t[i] != ',' && !IsBlank(t[i])) ++i;
      fields[count++] = text.substr(start, i - start);
    }
    while (i < n && IsBlank(t[i])) ++i;
    if (i < n && t[i] == ',') {
      ++i;
      while (i < n && IsBlank(t[i])) ++i;
      // A comma that is the last byte leaves an empty last field.
      if (i == n && t[n - 1] == ',' && count < want) fields[count++] = std::string_view();
    }
  }
  return count;
}

bool ConvertAreaLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out) {
  std::string_view f[kAreaFieldsNeeded];
  if (ReadFields(csvLine, f, kAreaFieldsNeeded, fields) < static_cast<int>(kAreaFieldsNeeded)) return false;
  if (!IsPostalCode(f[2])) return false;
  out.clear();
  out.append(f[2]);
  out.push_back(' ');
  out.append(f[6]);
  out.append(f[7]);
  if (f[8] != kNoTownArea) out.append(f[8]);
  out = Normalize(out, NormalizeKind::Area);
  return true;
}

bool ConvertOrgLine(std::string_view csvLine, cp932::TStringList& fields, std::string& out) {
  std::string_view f[kOrgFieldsNeeded];
  if (ReadFields(csvLine, f, kOrgFieldsNeeded, fields) < static_cast<int>(kOrgFieldsNeeded)) return false;
  if (!IsPostalCode(f[7])) return false;
  out.clear();
  out.append(f[7]);
  out.push_back(' ');
  for (size_t i = 3; i <= 6; ++i) out.append(f[i]);
  out.push_back(' ');
  out.append(f[2]);
  out = Normalize(out, NormalizeKind::Organization);
  return true;
}

void AppendAreaRecord(std::string_view converted, cp932::TStringList& out) {
  const auto length = static_cast<long long>(converted.size());
  out.Add(cp932::SubText(converted, 1, 7));
  out.Add(cp932::SubText(converted, 9, length - 8));
}

bool AppendOrgRecord(std::string_view converted, cp932::TStringList& items, cp932::TStringList& out) {
  std::string_view item[3];
  if (ReadFields(converted, item, 3, items) < 3) return false;
  for (const auto& i : item) out.Add(i);
  return true;
}

}  // namespace brevanto
