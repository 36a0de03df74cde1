// Finding the header row and the address and postal-code columns.
#include "lists/Columns.h"

#include <algorithm>
#include <stdexcept>

#include "lists/CodeField.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

// How many first rows may hold titles and blank rows above the header.
constexpr size_t kHeaderSearchRows = 30;

// What a header name says of its column.
enum class Role {
  None,
  Whole,  // the whole address (住所, 所在地, 自宅住所, address)
  Part,   // a part of it (都道府県, 市区町村, 町域, 番地, 建物)
  Code,   // the postal code
};

// ASCII letters in small case; blanks (any width, line breaks too) and "_"
// gone; full-width ASCII made ASCII: "Postal Code", "ＺＩＰ", "postal_code"
// and "所　在　地" compare alike.
std::string Simplified(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // U+FF01..U+FF5E: EF BC 81..EF BD 9E
    if (c == 0xEF && i + 2 < utf8.size() && (utf8[i + 1] == '\xBC' || utf8[i + 1] == '\xBD')) {
      const unsigned code = 0xFF00 + ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) +
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
      if (code >= 0xFF01 && code <= 0xFF5E) {
        c = static_cast<unsigned char>(code - 0xFF01 + 0x21);
        i += 2;
      }
    }
    if (c == ' ' || c == '\t' || c == '_' || c == '\r' || c == '\n') continue;
    if (utf8.compare(i, 3, "\xE3\x80\x80") == 0) {  // ideographic space
      i += 2;
      continue;
    }
    if (utf8.compare(i, 2, "\xC2\xA0") == 0) {  // no-break space
      ++i;
      continue;
    }
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// A name that says its column holds a code, an ID, a number, a reading, a
// phone number or a mail address: never a part of the address.
bool NamesNoAddress(const std::string& n) {
  static const char* const inside[] = {"コード", "番号", "フリガナ", "ふりがな",     "ﾌﾘｶﾞﾅ", "ヨミ",   "よみ",
                                       "読み",   "カナ", "かな",     "ｶﾅ",           "電話",  "メール", "緯度",
                                       "経度",   "ＩＤ", "ＵＲＬ",   "ホームページ", "mail",  "phone",  "kana"};
  for (const char* p : inside)
    if (Contains(n, p)) return true;
  static const char* const ends[] = {"id", "no", "no.", "code", "tel", "fax", "url", "cd"};
  for (const char* e : ends)
    if (StartsWith(n, e) || EndsWith(n, e)) return true;
  return false;
}

// A name that says its column holds a phone or fax number, an ID or
// another number (電話, TEL, FAX, ID, 番号, No): never the code column,
// whatever its values look like (a local number 234-5678 has a code's
// shape). 郵便番号 itself is named a code before this is asked.
bool NamesNoCode(const std::string& utf8) {
  const std::string n = Simplified(utf8);
  static const char* const inside[] = {"電話", "ＴＥＬ", "ファクス", "ファックス", "携帯", "番号",
                                       "ＩＤ", "ｉｄ",   "fax",      "tel",        "phone"};
  for (const char* p : inside)
    if (Contains(n, p)) return true;
  static const char* const ends[] = {"id", "no", "no.", "№"};
  for (const char* e : ends)
    if (StartsWith(n, e) || EndsWith(n, e)) return true;
  return false;
}

// A name that says a part of an address.
bool NamesPart(const std::string& n) {
  static const char* const parts[] = {"都道府県", "市区町村", "市町村", "市区郡", "町字", "町域",
                                      "町名",     "大字",     "丁目",   "番地",   "以下", "以降",
                                      "建物",     "ビル",     "方書",   "部屋",   "号室"};
  for (const char* p : parts)
    if (Contains(n, p)) return true;
  return false;
}

Role RoleOfName(const std::string& utf8) {
  const std::string n = Simplified(utf8);
  if (n.empty()) return Role::None;
  // Columns this program adds: a list filled once may be filled again.
  if (Contains(n, "結果") || n == "判定" || n == "備考") return Role::None;
  static const char* const codes[] = {"〒",       "〒番号",  "郵便",           "郵便no",
                                      "zip",      "zipcode", "postal",         "postalcode",
                                      "postcode", "postcd",  "zip/postalcode", "postalno"};
  for (const char* c : codes)
    if (n == c) return Role::Code;
  if (Contains(n, "郵便番号") || StartsWith(n, "〒")) return Role::Code;
  static const char* const wholes[] = {"住所",    "所在地", "所在",     "住所地",
                                       "address", "addr",   "所在場所", "設置場所住所"};
  for (const char* w : wholes)
    if (n == w) return Role::Whole;
  static const char* const parts[] = {
      "都道府県", "都道府県名", "県",       "県名",       "市区町村", "市町村", "市区郡",           "市区町村名",
      "町域",     "町域名",     "町名",     "町村",       "町名番地", "丁目",   "丁目番地",         "番地",
      "番地以降", "番地以下",   "町域以下", "建物",       "建物名",   "ビル名", "建物名・部屋番号", "部屋番号",
      "方書",     "street",     "city",     "prefecture", "building", "town"};
  for (const char* p : parts)
    if (n == p) return Role::Part;
  if (NamesNoAddress(n)) return Role::None;
  if (Contains(n, "住所") || Contains(n, "所在地") || Contains(n, "address"))
    return NamesPart(n) ? Role::Part : Role::Whole;
  static const char* const partWords[] = {"都道府県", "市区町村", "町字", "番地", "建物名", "方書"};
  constexpr size_t kNameBytes = 30;  // ten kanji: a name, not a value that mentions a 番地
  for (const char* p : partWords)
    if (Contains(n, p) && n.size() <= kNameBytes) return Role::Part;
  return Role::None;
}

// Which part of an address a split column names: 'p' the prefecture, 'm'
// the municipality, 0 another part.
char PartNamed(const std::string& utf8) {
  const std::string n = Simplified(utf8);
  if (Contains(n, "都道府県") || n == "県" || n == "県名" || n == "prefecture") return 'p';
  if (Contains(n, "市区町村") || Contains(n, "市町村") || Contains(n, "市区郡") || n == "city") return 'm';
  return 0;
}

// A whole address column's name without the digits at its end: 住所1 and
// 住所2 (address1, address2) are one address in two columns.
std::string Stem(const std::string& name) {
  std::string n = Simplified(name);
  while (!n.empty() && n.back() >= '0' && n.back() <= '9') n.pop_back();
  return n;
}

bool LooksLikeAddress(const std::string& utf8) {
  static const char* const prefectureEnds[] = {"都", "道", "府", "県"};
  static const char* const municipalityMarks[] = {"市", "区", "郡", "町", "村"};
  if (utf8.size() < 9) return false;  // three kanji
  for (const char* p : prefectureEnds) {
    const size_t at = utf8.find(p);
    if (at != std::string::npos && at <= 9) return true;  // 北海道, 神奈川県, 東京都
  }
  for (const char* m : municipalityMarks)
    if (Contains(utf8, m)) return true;
  return false;
}

// Digits, dashes and blanks only: an ID, a number, a municipality code.
bool OnlyNumber(const std::string& utf8) {
  bool digit = false;
  for (const char c : utf8) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '-' && c != ' ' && c != '.') return false;
  }
  return digit;
}

// Whether a field may be a column's name rather than a value: a name
// holds at most a number at its end (住所2, address1), not block numbers.
bool LooksLikeName(const std::string& utf8) {
  const std::string n = Simplified(utf8);
  size_t end = n.size();
  while (end > 0 && n[end - 1] >= '0' && n[end - 1] <= '9') --end;
  for (size_t i = 0; i < end; ++i)
    if (n[i] >= '0' && n[i] <= '9') return false;
  return true;
}

size_t NonEmptyFields(const tables::TableRow& row) {
  size_t n = 0;
  for (const auto& f : row.fields) n += !Simplified(f).empty();
  return n;
}

struct Names {
  std::vector<std::string> utf8;
  bool header = false;
};

size_t ColumnNamed(const std::string& asked, const Names& names, size_t width) {
  bool number = !asked.empty() && asked.size() <= 6;
  size_t n = 0;
  for (const char c : asked) {
    number = number && c >= '0' && c <= '9';
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  if (number && n >= 1) {
    if (n > width)
      throw std::invalid_argument("column " + asked + " is past the last column (the table has " +
                                  std::to_string(width) + ")");
    return n - 1;
  }
  if (names.header)
    for (size_t i = 0; i < names.utf8.size(); ++i)
      if (names.utf8[i] == asked || Simplified(names.utf8[i]) == Simplified(asked)) return i;
  throw std::invalid_argument(
      "no column \"" + asked + "\"" +
      (names.header ? " in the header row" : " (without a header row, name a column by its number)"));
}

bool RowNames(const tables::TableRow& row, tables::TextEncoding encoding, const std::string& asked) {
  for (const auto& f : row.fields)
    if (Simplified(FieldUtf8(f, encoding)) == Simplified(asked)) return true;
  return false;
}

// The row that is the header: the one among the first rows that names the
// most address and code columns (at least one; not a title, which fills
// one field of several, nor a row that holds a code), else one that holds a name the person
// asked for. kNoColumn when none.
size_t FindHeaderRow(const std::deque<tables::TableRow>& rows, tables::TextEncoding encoding,
                     const ColumnRequest& request) {
  const size_t looked = std::min(rows.size(), kHeaderSearchRows);
  size_t widest = 0;
  for (size_t r = 0; r < looked; ++r) widest = std::max(widest, rows[r].fields.size());
  size_t best = kNoColumn, bestScore = 0;
  for (size_t r = 0; r < looked; ++r) {
    // A title: one field filled in a table of several columns.
    if (NonEmptyFields(rows[r]) < 2 && widest > 1) continue;
    size_t score = 0;
    bool data = false;
    for (const auto& f : rows[r].fields) {
      const std::string name = FieldUtf8(f, encoding);
      // A row that holds a code is data; an address with its block
      // numbers names no column.
      data = data || WrittenAsCode(name) || SevenBareDigits(name);
      score += RoleOfName(name) != Role::None && LooksLikeName(name);
    }
    if (data) continue;
    if (score > bestScore) {
      best = r;
      bestScore = score;
    }
  }
  if (best != kNoColumn) return best;
  for (size_t r = 0; r < looked; ++r) {
    bool named = !request.code.empty() && RowNames(rows[r], encoding, request.code);
    for (const auto& a : request.address) named = named || RowNames(rows[r], encoding, a);
    if (named) return r;
  }
  return kNoColumn;
}

}  // namespace

std::string FieldUtf8(const std::string& field, tables::TextEncoding encoding) {
  return encoding == tables::TextEncoding::Cp932 ? Cp932ToUtf8(field) : field;
}

ColumnChoice ChooseColumns(const std::deque<tables::TableRow>& rows, tables::TextEncoding encoding,
                           const ColumnRequest& request) {
  ColumnChoice choice;
  if (rows.empty()) return choice;

  // The header row.
  size_t headerAt = kNoColumn;
  if (request.headerRow > 0) {
    if (request.noHeader) throw std::invalid_argument("--header-row and --no-header contradict each other");
    // The row people see numbered so: a sheet leaves blank rows out.
    for (size_t i = 0; i < rows.size() && headerAt == kNoColumn; ++i)
      if (rows[i].line == request.headerRow) headerAt = i;
    if (headerAt == kNoColumn && rows.back().line == 0 && request.headerRow <= rows.size())
      headerAt = request.headerRow - 1;
    if (headerAt == kNoColumn)
      throw std::invalid_argument("header row " + std::to_string(request.headerRow) +
                                  " is not among the first rows read (the first " + std::to_string(rows.size()) +
                                  " rows that hold anything)");
  } else if (!request.noHeader) {
    if (request.headerHint > 0 && request.headerHint <= rows.size() && NonEmptyFields(rows[request.headerHint - 1]) > 0)
      headerAt = request.headerHint - 1;
    else headerAt = FindHeaderRow(rows, encoding, request);
  }
  Names names;
  names.header = headerAt != kNoColumn;
  choice.header = names.header;
  choice.headerRow = names.header ? headerAt : 0;
  choice.headerLine = !names.header ? 0 : rows[headerAt].line ? rows[headerAt].line : headerAt + 1;
  if (names.header)
    for (const auto& f : rows[headerAt].fields) names.utf8.push_back(FieldUtf8(f, encoding));
  choice.names = names.utf8;
  choice.width = names.header ? names.utf8.size() : rows.front().fields.size();
  const size_t firstData = names.header ? headerAt + 1 : 0;
  size_t widest = choice.width;
  for (size_t r = firstData; r < rows.size(); ++r) widest = std::max(widest, rows[r].fields.size());

  // The values of the first rows below the header, column by column.
  std::vector<size_t> filled(widest), codeWritten(widest), sevenDigits(widest), addressLike(widest), numbers(widest);
  for (size_t r = firstData; r < rows.size(); ++r) {
    const auto& fields = rows[r].fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].empty()) continue;
      const std::string v = FieldUtf8(fields[i], encoding);
      if (Simplified(v).empty()) continue;
      ++filled[i];
      codeWritten[i] += WrittenAsCode(v);
      sevenDigits[i] += SevenBareDigits(v) || (rows[r].IsNumeric(i) && ReadCodeField(v).zerosAdded);
      addressLike[i] += LooksLikeAddress(v);
      numbers[i] += OnlyNumber(v);
    }
  }
  auto mostly = [&](const std::vector<size_t>& like, size_t i) {
    return filled[i] > 0 && static_cast<double>(like[i]) >= 0.6 * static_cast<double>(filled[i]);
  };

  // By the header's names.
  std::vector<size_t> wholes, parts;
  size_t codeByName = kNoColumn;
  for (size_t i = 0; i < names.utf8.size(); ++i) {
    const Role role = RoleOfName(names.utf8[i]);
    // A column named like an address that holds numbers (a municipality
    // code, an ID) is none.
    if ((role == Role::Whole || role == Role::Part) && mostly(numbers, i)) continue;
    if (role == Role::Whole) wholes.push_back(i);
    if (role == Role::Part) parts.push_back(i);
    if (role == Role::Code && codeByName == kNoColumn) codeByName = i;
  }

  if (!request.address.empty()) {
    for (const auto& a : request.address) choice.addressColumns.push_back(ColumnNamed(a, names, widest));
  } else if (!wholes.empty()) {
    // One whole address: of columns that are one address in several
    // (住所1, 住所2) the group, else the column most filled (自宅住所 or
    // 勤務先住所), the first on a tie.
    // Two columns of the same name (an applicant's 住所 and an agent's)
    // are two addresses, never one: the first that holds anything is used.
    std::vector<std::pair<std::string, std::vector<size_t>>> groups;
    bool sameNames = false;
    for (const size_t w : wholes) {
      const std::string stem = Stem(names.utf8[w]);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) {
        return x.first == stem && Simplified(names.utf8[x.second.back()]) != Simplified(names.utf8[w]);
      });
      if (g == groups.end()) {
        for (const auto& x : groups)
          sameNames = sameNames || Simplified(names.utf8[x.second.front()]) == Simplified(names.utf8[w]);
        groups.push_back({stem, {w}});
      } else {
        g->second.push_back(w);
      }
    }
    size_t best = 0, bestFilled = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      size_t n = 0;
      for (const size_t c : groups[g].second) n += filled[c];
      if (sameNames ? bestFilled == 0 && n > 0 : g == 0 || n > bestFilled) {
        best = g;
        bestFilled = n;
      }
    }
    choice.addressColumns = groups[best].second;
    choice.addressWhenBlank = parts;
    for (size_t g = 0; g < groups.size(); ++g)
      if (g != best)
        choice.addressLeftAside.insert(choice.addressLeftAside.end(), groups[g].second.begin(), groups[g].second.end());
  } else {
    choice.addressColumns = parts;
  }

  // A header drawn by hand: a name merged over several columns (a merge
  // leaves the cells after its first without a value), or a text header
  // that leaves the names after 住所 empty, while the rows hold values
  // there: those columns are the address's next parts (the block after
  // the town).
  auto unnamed = [&](size_t i) { return i >= names.utf8.size() || Simplified(names.utf8[i]).empty(); };
  if (names.header && request.address.empty()) {
    std::vector<size_t> drawn;
    for (size_t k = 0; k < choice.addressColumns.size(); ++k) {
      const size_t c = choice.addressColumns[k];
      drawn.push_back(c);
      const bool nextChosen = k + 1 < choice.addressColumns.size() && choice.addressColumns[k + 1] == c + 1;
      for (size_t i = c + 1;
           !nextChosen && i < widest && unnamed(i) && filled[i] > 0 && i != codeByName && !mostly(codeWritten, i); ++i)
        drawn.push_back(i);
    }
    choice.addressColumns = drawn;
  }

  // The split columns that may complete the address used (never one of its own columns).
  for (const size_t p : parts) {
    if (std::find(choice.addressColumns.begin(), choice.addressColumns.end(), p) != choice.addressColumns.end())
      continue;
    const char kind = PartNamed(names.utf8[p]);
    if (kind == 'p' && choice.prefectureColumn == kNoColumn) choice.prefectureColumn = p;
    if (kind == 'm' && choice.municipalityColumn == kNoColumn) choice.municipalityColumn = p;
  }

  if (!request.code.empty()) choice.codeColumn = ColumnNamed(request.code, names, widest);
  else choice.codeColumn = codeByName;

  // What the names did not tell, the values may: the column most of whose
  // values are written as codes; seven bare digits only when they are the
  // codes of the rows' towns; the column most of whose values look like
  // addresses.
  auto isAddress = [&](size_t i) {
    return std::find(choice.addressColumns.begin(), choice.addressColumns.end(), i) != choice.addressColumns.end();
  };
  if (request.code.empty() && choice.codeColumn == kNoColumn) {
    for (size_t i = 0; i < widest && choice.codeColumn == kNoColumn; ++i)
      if (!isAddress(i) && mostly(codeWritten, i) && !(i < names.utf8.size() && NamesNoCode(names.utf8[i])))
        choice.codeColumn = i;
  }
  if (request.address.empty() && choice.addressColumns.empty()) {
    size_t found = kNoColumn;
    double share = 0.6;
    for (size_t i = 0; i < widest; ++i) {
      if (i == choice.codeColumn || filled[i] == 0) continue;
      const double s = static_cast<double>(addressLike[i]) / static_cast<double>(filled[i]);
      if (s >= share) {
        share = s + 1e-9;
        found = i;
      }
    }
    if (found != kNoColumn) choice.addressColumns.push_back(found);
  }
  if (request.code.empty() && choice.codeColumn == kNoColumn && request.codeFitsAddress &&
      !choice.addressColumns.empty()) {
    for (size_t i = 0; i < widest && choice.codeColumn == kNoColumn; ++i) {
      if (isAddress(i) || !mostly(sevenDigits, i) || (i < names.utf8.size() && NamesNoCode(names.utf8[i]))) continue;
      size_t tried = 0, fit = 0;
      for (size_t r = firstData; r < rows.size() && tried < 20; ++r) {
        if (i >= rows[r].fields.size()) continue;
        const CodeField code = ReadCodeField(FieldUtf8(rows[r].fields[i], encoding));
        std::string address;
        for (const size_t a : choice.addressColumns)
          if (a < rows[r].fields.size()) address += FieldUtf8(rows[r].fields[a], encoding) + " ";
        if (code.digits.empty() || Simplified(address).empty()) continue;
        ++tried;
        fit += request.codeFitsAddress(code.digits, address);
      }
      if (tried > 0 && fit * 10 >= tried * 6) choice.codeColumn = i;
    }
  }
  if (choice.codeColumn != kNoColumn) {
    size_t values = 0, short_ = 0;
    for (size_t r = firstData; r < rows.size(); ++r) {
      const size_t c = choice.codeColumn;
      if (c >= rows[r].fields.size() || Simplified(rows[r].fields[c]).empty()) continue;
      ++values;
      short_ += ReadCodeField(FieldUtf8(rows[r].fields[c], encoding)).zerosAdded;
    }
    choice.codeZerosLost = values > 0 && short_ * 2 > values;
  }
  if (choice.addressColumns.empty() && choice.codeColumn == kNoColumn)
    throw std::invalid_argument(
        "found no address column and no postal-code column (name them with --address and --code, "
        "and the header row with --header-row)");
  return choice;
}

std::string DescribeColumns(const ColumnChoice& choice) {
  auto column = [&](size_t c) {
    std::string s = "column " + std::to_string(c + 1);
    if (c < choice.names.size() && !choice.names[c].empty()) s = choice.names[c] + " (" + s + ")";
    return s;
  };
  std::string s = choice.header ? "header row " + std::to_string(choice.headerLine) : std::string("no header row");
  s += "; address: ";
  if (choice.addressColumns.empty()) s += "none";
  for (size_t i = 0; i < choice.addressColumns.size(); ++i) s += (i ? " + " : "") + column(choice.addressColumns[i]);
  if (!choice.addressLeftAside.empty()) {
    s += " (not ";
    for (size_t i = 0; i < choice.addressLeftAside.size(); ++i)
      s += (i ? ", " : "") + column(choice.addressLeftAside[i]);
    s += ")";
  }
  if (choice.prefectureColumn != kNoColumn || choice.municipalityColumn != kNoColumn) {
    s += " (completed from ";
    if (choice.prefectureColumn != kNoColumn) s += column(choice.prefectureColumn);
    if (choice.prefectureColumn != kNoColumn && choice.municipalityColumn != kNoColumn) s += " + ";
    if (choice.municipalityColumn != kNoColumn) s += column(choice.municipalityColumn);
    s += ")";
  }
  s += "; postal code: " + (choice.codeColumn == kNoColumn ? std::string("none") : column(choice.codeColumn));
  return s;
}

}  // namespace brevanto::lists
