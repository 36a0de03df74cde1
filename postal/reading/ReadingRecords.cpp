// Readings taken from the postal service's CSV lines.
#include "postal/reading/ReadingRecords.h"

#include <unordered_map>

#include "postal/Normalize.h"
#include "postal/import/CsvRecords.h"
#include "text/Cp932.h"
#include "text/KanaFold.h"
#include "text/TextOperations.h"

namespace brevanto {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kOpen = "\x81\x69"sv;   // "（"
constexpr std::string_view kClose = "\x81\x6A"sv;  // "）"

// How many more opening than closing brackets the town field has.
int OpenBrackets(std::string_view town) {
  int open = 0;
  for (size_t i = 0; i < town.size(); i += cp932::IsLeadByte(static_cast<unsigned char>(town[i])) ? 2 : 1) {
    const std::string_view c = town.substr(i, 2);
    if (c == kOpen) ++open;
    else if (c == kClose) --open;
  }
  return open;
}

struct AreaFields {
  bool ok = false;
  std::string_view code, pref, city, reading, town;
};

AreaFields ReadArea(std::string_view line, cp932::TStringList& list) {
  std::string_view f[kAreaFieldsNeeded];
  AreaFields a;
  if (ReadFields(line, f, kAreaFieldsNeeded, list) < static_cast<int>(kAreaFieldsNeeded)) return a;
  a = {true, f[2], f[3], f[4], f[5], f[8]};
  return a;
}

std::string Folded(const char* utf8) { return cp932::FoldKana(Utf8ToCp932(utf8)); }

// A reading as kept: kana in full width, then digits, letters and signs
// as Normalize writes them in the text (the UTF-8 edition writes them in
// full width, KEN_ALL.CSV in ASCII or half width).
std::string Kept(std::string_view reading, bool organization = false) {
  std::string wide = cp932::WideKatakana(reading, organization);
  // What Normalize changes all begins with a byte 0x81 or 0x82 (signs,
  // full-width digits and letters); katakana lead with 0x83.
  if (wide.find_first_of("\x81\x82") == std::string::npos) return wide;
  return Normalize(wide, NormalizeKind::Area);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string TownReading(std::string_view reading, std::string_view town) {
  if (town == kNoTownArea) return std::string();
  const std::string wide = Kept(reading);
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < wide.size();) {
    const size_t n = cp932::IsLeadByte(static_cast<unsigned char>(wide[i])) ? 2 : 1;
    const std::string_view c = std::string_view(wide).substr(i, n);
    if (c == "(" || c == kOpen) ++depth;
    else if ((c == ")" || c == kClose) && depth > 0) --depth;
    else if (depth == 0) out.append(c);
    i += n;
  }
  static const std::string noTown = Folded("イカニケイサイガナイバアイ");
  static const std::string numberNext = Folded("ノツギニバンチガクルバアイ");
  const std::string folded = cp932::FoldKana(out);
  if (folded == noTown || EndsWith(folded, numberNext)) return std::string();
  return out;
}

std::vector<std::string> AreaReadings(const cp932::TStringList& csvLines) {
  std::vector<std::string> out(csvLines.Count());
  cp932::TStringList list;
  // A few thousand prefectures and cities stand on 124,000 lines: each is
  // converted once.
  std::unordered_map<std::string, std::string> kept;
  auto keptOnce = [&kept](const std::string& raw) -> const std::string& {
    auto it = kept.find(raw);
    if (it == kept.end()) it = kept.emplace(raw, Kept(raw)).first;
    return it->second;
  };
  for (size_t i = 0; i < csvLines.Count();) {
    const AreaFields first = ReadArea(csvLines[i], list);
    if (!first.ok) {
      ++i;
      continue;
    }
    // The lines that carry one cut town name: the first leaves a bracket
    // open, and the lines of the same code after it close it.
    const std::string code(first.code), pref(first.pref), city(first.city);
    std::string reading(first.reading), town(first.town), last(first.reading);
    size_t end = i + 1;
    for (int open = OpenBrackets(first.town); open > 0 && end < csvLines.Count(); ++end) {
      const AreaFields next = ReadArea(csvLines[end], list);
      if (!next.ok || next.code != code) break;
      if (next.reading != last) reading.append(next.reading);
      last = std::string(next.reading);
      town.append(next.town);
      open += OpenBrackets(next.town);
    }
    const std::string whole = keptOnce(pref) + " " + keptOnce(city) + " " + TownReading(reading, town);
    for (size_t j = i; j < end; ++j) out[j] = whole;
    i = end;
  }
  return out;
}

std::string OrgReading(std::string_view csvLine, cp932::TStringList& fields) {
  std::string_view f[2];
  if (ReadFields(csvLine, f, 2, fields) < 2) return std::string();
  return Kept(f[1], true);
}

}  // namespace brevanto
