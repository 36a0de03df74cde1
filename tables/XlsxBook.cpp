// A workbook's shared parts: sheets, strings, styles.
#include "tables/XlsxBook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tables/TableError.h"
#include "tables/XmlStream.h"

namespace brevanto::tables {

namespace {

void ParseWhole(ZipReader& book, const std::string& entry, XmlStream& xml) {
  book.Open(entry, EntryUse::Whole);
  for (std::string_view piece = book.Read();; piece = book.Read()) {
    xml.Feed(piece, piece.empty(), book.Path(), entry);
    if (piece.empty()) break;
  }
  book.Close();
}

void NoEnd(const char*) {}
void NoText(const char*, int) {}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool IsEscape(std::string_view s, size_t i) {
  return s.size() >= i + 7 && s[i] == '_' && s[i + 1] == 'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
         IsHex(s[i + 5]) && s[i + 6] == '_';
}

void AppendUtf8(std::string& out, unsigned u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// The next character of `s` from `i` (advanced past it); U+FFFD for a
// byte that does not begin a well-formed UTF-8 character.
unsigned NextChar(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  unsigned u = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    u = (u << 6) | (c & 0x3F);
  }
  const bool overlong = (n == 3 && u < 0x800) || (n == 4 && u < 0x10000);
  if (overlong || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += n;
  return u;
}

// Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
void CivilFromDays(long z, long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

NumberShape BuiltInShape(long id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
    return NumberShape::Date;
  if (id == 22) return NumberShape::DateTime;
  return NumberShape::Plain;
}

// What a custom format code shows: a date, or digits with literals
// between them ("000-0000", "0000000", "000\-0000", "000\"-\"0000").
NumberShape CustomShape(const std::string& code, std::string& pattern) {
  std::string bare;  // the first section without quoted or escaped literals
  pattern.clear();
  bool onlyDigits = true;
  size_t zeros = 0;
  for (size_t i = 0; i < code.size() && code[i] != ';'; ++i) {
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string::npos) return NumberShape::Plain;
      pattern += code.substr(i + 1, close - i - 1);
      i = close;
    } else if (c == '\\' && i + 1 < code.size()) {
      pattern += code[++i];
    } else if (c == '[') {
      const size_t close = code.find(']', i);
      if (close == std::string::npos) return NumberShape::Plain;
      onlyDigits = false;
      i = close;
    } else {
      bare += c;
      if (c == '0') ++zeros, pattern += '0';
      else if (c == '-' || c == ' ') pattern += c;
      else onlyDigits = false;
    }
  }
  if (onlyDigits && zeros >= 3) {
    // Literal text holding a '0' would be taken for a digit: not a code.
    if (std::count(pattern.begin(), pattern.end(), '0') != static_cast<long>(zeros)) return NumberShape::Plain;
    return NumberShape::Digits;
  }
  if (bare.find_first_of("0#?") != std::string::npos) return NumberShape::Plain;
  std::string lower;
  for (const char c : bare) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const bool date = lower.find_first_of("ydeg") != std::string::npos;
  const bool time = lower.find_first_of("hs") != std::string::npos;
  if (date) return time ? NumberShape::DateTime : NumberShape::Date;
  if (lower.find('m') != std::string::npos && !time) return NumberShape::Date;
  return NumberShape::Plain;
}

}  // namespace

BookInfo ReadBookInfo(ZipReader& book) {
  BookInfo info;
  std::vector<std::pair<SheetRef, std::string>> named;  // the sheet, its relation id
  long activeTab = 0;
  XmlStream workbook(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "sheet") == 0) {
          const char* name = XmlAttribute(a, "name");
          const char* id = XmlAttribute(a, "r:id");
          const char* state = XmlAttribute(a, "state");
          if (name && id) {
            SheetRef s;
            s.name = name;
            s.hidden = state && (std::strcmp(state, "hidden") == 0 || std::strcmp(state, "veryHidden") == 0);
            named.emplace_back(std::move(s), id);
          }
        } else if (std::strcmp(el, "workbookView") == 0) {
          const char* tab = XmlAttribute(a, "activeTab");
          if (tab) activeTab = std::strtol(tab, nullptr, 10);
        } else if (std::strcmp(el, "workbookPr") == 0) {
          const char* d = XmlAttribute(a, "date1904");
          info.date1904 = d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
        }
      },
      NoEnd, NoText);
  ParseWhole(book, "xl/workbook.xml", workbook);
  std::vector<std::pair<std::string, std::string>> targets;  // id, target
  XmlStream rels(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "Relationship") != 0) return;
        const char* id = XmlAttribute(a, "Id");
        const char* target = XmlAttribute(a, "Target");
        if (id && target) targets.emplace_back(id, target);
      },
      NoEnd, NoText);
  ParseWhole(book, "xl/_rels/workbook.xml.rels", rels);
  for (auto& [sheet, id] : named)
    for (const auto& [rid, target] : targets)
      if (rid == id && !target.empty()) {
        // Targets are relative to xl/, or absolute from the archive's root.
        sheet.entry = target[0] == '/' ? target.substr(1) : "xl/" + target;
        info.sheets.push_back(std::move(sheet));
        break;
      }
  info.active =
      activeTab >= 0 && static_cast<size_t>(activeTab) < info.sheets.size() ? static_cast<size_t>(activeTab) : 0;
  return info;
}

bool IsMacroEnabledWorkbook(ZipReader& book) {
  if (!book.Has("[Content_Types].xml")) return false;
  bool macros = false;
  XmlStream types(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "Override") != 0) return;
        const char* part = XmlAttribute(a, "PartName");
        const char* type = XmlAttribute(a, "ContentType");
        if (part && type && std::strcmp(part, "/xl/workbook.xml") == 0)
          macros = std::strstr(type, ".macroEnabled.main+xml") != nullptr;
      },
      NoEnd, NoText);
  ParseWhole(book, "[Content_Types].xml", types);
  return macros;
}

const SheetRef& ChooseSheet(const BookInfo& info, const std::string& path, const std::string& name) {
  if (info.sheets.empty()) throw TableError(path, 0, "the workbook has no sheet");
  std::string names;
  for (const auto& s : info.sheets) {
    if (!name.empty() && s.name == name) return s;
    names += (names.empty() ? "" : ", ") + s.name + (s.hidden ? " (hidden)" : "");
  }
  if (!name.empty()) throw TableError(path, 0, "no sheet named \"" + name + "\" (the workbook has: " + names + ")");
  if (!info.sheets[info.active].hidden) return info.sheets[info.active];
  for (const auto& s : info.sheets)
    if (!s.hidden) return s;
  throw TableError(path, 0,
                   "every sheet of the workbook is hidden; name one with --sheet (the workbook has: " + names + ")");
}

void SharedStrings::Read(ZipReader& book) {
  if (!book.Has("xl/sharedStrings.xml")) return;
  std::string current;
  bool inText = false;
  int phonetic = 0;  // inside <rPh>: the reading a Japanese spreadsheet keeps, not the value
  XmlStream xml(
      [&](const char* el, const XML_Char**) {
        if (std::strcmp(el, "si") == 0) current.clear();
        else if (std::strcmp(el, "rPh") == 0) ++phonetic;
        else if (std::strcmp(el, "t") == 0) inText = phonetic == 0;
      },
      [&](const char* el) {
        if (std::strcmp(el, "si") == 0) {
          if (ends_.size() >= kMaxSharedStrings)
            throw TableError(book.Path(), 0,
                             "the workbook's shared strings are more than the " + std::to_string(kMaxSharedStrings) +
                                 " this program reads");
          text_ += UnescapedCellText(current);
          ends_.push_back(static_cast<uint32_t>(text_.size()));
        } else if (std::strcmp(el, "rPh") == 0) {
          --phonetic;
        } else if (std::strcmp(el, "t") == 0) {
          inText = false;
        }
      },
      [&](const char* s, int len) {
        if (inText) current.append(s, static_cast<size_t>(len));
      });
  ParseWhole(book, "xl/sharedStrings.xml", xml);
  text_.shrink_to_fit();
  ends_.shrink_to_fit();
}

void CellStyles::Read(ZipReader& book) {
  if (!book.Has("xl/styles.xml")) return;
  std::vector<std::pair<long, std::string>> custom;
  std::vector<long> formatOf;
  int inXfs = 0;
  XmlStream xml(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "numFmt") == 0) {
          const char* id = XmlAttribute(a, "numFmtId");
          const char* code = XmlAttribute(a, "formatCode");
          if (id && code) custom.emplace_back(std::strtol(id, nullptr, 10), code);
        } else if (std::strcmp(el, "cellXfs") == 0) {
          ++inXfs;
        } else if (std::strcmp(el, "xf") == 0 && inXfs) {
          const char* id = XmlAttribute(a, "numFmtId");
          formatOf.push_back(id ? std::strtol(id, nullptr, 10) : 0);
        }
      },
      [&](const char* el) {
        if (std::strcmp(el, "cellXfs") == 0) --inXfs;
      },
      NoText);
  ParseWhole(book, "xl/styles.xml", xml);
  shapes_.assign(formatOf.size(), NumberShape::Plain);
  patterns_.assign(formatOf.size(), std::string());
  for (size_t i = 0; i < formatOf.size(); ++i) {
    shapes_[i] = BuiltInShape(formatOf[i]);
    for (const auto& [id, code] : custom)
      if (id == formatOf[i]) shapes_[i] = CustomShape(code, patterns_[i]);
  }
}

bool CellStyles::Shown(size_t style, std::string_view value, bool date1904, std::string& text) const {
  if (style >= shapes_.size() || shapes_[style] == NumberShape::Plain || !IsSheetNumber(value)) return false;
  const double v = std::strtod(std::string(value).c_str(), nullptr);
  if (shapes_[style] == NumberShape::Digits) {
    if (v < 0 || v >= 1e15 || v != std::floor(v)) return false;
    const std::string& pattern = patterns_[style];
    std::string digits = std::to_string(static_cast<long long>(v));
    const size_t places = static_cast<size_t>(std::count(pattern.begin(), pattern.end(), '0'));
    if (digits.size() < places) digits.insert(0, places - digits.size(), '0');
    // The digits fill the places from the right; more digits than places
    // go before the first, as a spreadsheet shows them.
    text.clear();
    size_t next = digits.size() - places;
    text = digits.substr(0, next);
    for (const char c : pattern) text += c == '0' ? digits[next++] : c;
    return true;
  }
  // Serial dates: day 1 is 1900-01-01, and the spreadsheet's day 60 is a
  // 29 February 1900 that never was.
  if (v < 0 || v > 2958466) return false;
  double serial = v + (date1904 ? 1462 : 0);
  long days = static_cast<long>(std::floor(serial));
  const long seconds = std::lround((serial - static_cast<double>(days)) * 86400.0);
  long y;
  unsigned m, d;
  if (days == 60) {
    y = 1900, m = 2, d = 29;
  } else {
    CivilFromDays(days - 25569 + (days < 60 ? 1 : 0), y, m, d);
  }
  char out[48];
  if (shapes_[style] == NumberShape::DateTime)
    std::snprintf(out, sizeof out, "%04ld/%02u/%02u %02ld:%02ld:%02ld", y, m, d, seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
  else std::snprintf(out, sizeof out, "%04ld/%02u/%02u", y, m, d);
  text = out;
  return true;
}

long ColumnOf(const char* ref) {
  long col = 0;
  bool any = false;
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref) {
    col = col * 26 + (*ref - 'A' + 1);
    any = true;
    if (col > static_cast<long>(kMaxSheetColumns)) return -1;
  }
  return any ? col - 1 : -1;
}

std::string ColumnName(size_t column) {
  std::string name;
  for (size_t n = column + 1; n; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

std::string UnescapedCellText(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsEscape(text, i)) {
      const unsigned u = static_cast<unsigned>(std::strtoul(text.substr(i + 2, 4).c_str(), nullptr, 16));
      // A NUL or half of a surrogate pair is no character of any text:
      // it becomes U+FFFD rather than a byte no file may hold.
      AppendUtf8(out, u == 0 || (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
      i += 6;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string EscapedCellText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (IsEscape(s, i)) {
      out += "_x005F_";
      ++i;
      continue;
    }
    const size_t at = i;
    const unsigned u = NextChar(s, i);
    const bool xmlChar =
        u == 0x9 || u == 0xA || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) || u >= 0x10000;
    if (!xmlChar) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "_x%04X_", u);
      out += esc;
    } else if (u == '&') {
      out += "&amp;";
    } else if (u == '<') {
      out += "&lt;";
    } else if (u == '>') {
      out += "&gt;";
    } else if (u == 0xFFFD && !(i - at == 3 && static_cast<unsigned char>(s[at]) == 0xEF)) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(s.substr(at, i - at));
    }
  }
  return out;
}

std::string WellFormedUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const unsigned u = NextChar(s, i);
    if (u == 0xFFFD && !(i - at == 3 && static_cast<unsigned char>(s[at]) == 0xEF)) out += "\xEF\xBF\xBD";
    else out.append(s.substr(at, i - at));
  }
  return out;
}

std::string EscapedXml(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else if (c == '\t') out += "&#9;";
    else out += c;
  }
  return out;
}

bool IsSheetNumber(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != t.size()) return false;
  return std::isfinite(std::strtod(std::string(t).c_str(), nullptr));
}

}  // namespace brevanto::tables
