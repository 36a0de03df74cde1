// Finding the address and postal-code columns.
#include "lists/Columns.h"

#include <stdexcept>

#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

enum class Role { None, Address, Code };

// ASCII letters in small case, blanks and "_" gone, full-width ASCII made
// ASCII: "Postal Code", "ＺＩＰ" and "postal_code" compare alike.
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
    if (c == ' ' || c == '\t' || c == '_') continue;
    if (utf8.compare(i, 3, "\xE3\x80\x80") == 0) {  // ideographic space
      i += 2;
      continue;
    }
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

Role RoleOfName(const std::string& utf8) {
  const std::string n = Simplified(utf8);
  // Columns this program adds: a list filled once may be filled again.
  if (Contains(n, "結果") || n == "判定" || n == "備考") return Role::None;
  static const char* const codes[] = {"郵便番号", "〒", "〒番号", "郵便", "郵便no", "zip", "zipcode",
                                      "postal", "postalcode", "postcode", "postcd", "zip/postalcode"};
  for (const char* c : codes)
    if (n == c) return Role::Code;
  if (Contains(n, "郵便番号")) return Role::Code;
  static const char* const addresses[] = {
      "住所", "所在地", "address", "addr", "address1", "address2", "address3", "street", "city", "prefecture",
      "building", "都道府県", "都道府県名", "県", "市区町村", "市町村", "市区郡", "市区町村名", "町域", "町域名",
      "町名", "町村", "町名番地", "丁目", "丁目番地", "番地", "番地以降", "町域以下", "建物", "建物名", "ビル名",
      "建物名・部屋番号", "部屋番号", "方書"};
  for (const char* a : addresses)
    if (n == a) return Role::Address;
  if ((Contains(n, "住所") || Contains(n, "所在地")) && !Contains(n, "メール") && !Contains(n, "mail"))
    return Role::Address;
  return Role::None;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// A value written as a postal code: 〒 optional, 3 digits, a dash
// optional, 4 digits (full-width digits too).
bool LooksLikeCode(const std::string& utf8) {
  std::string n = Simplified(utf8);
  if (StartsWith(n, "〒")) n = n.substr(3);
  size_t digits = 0, i = 0;
  for (; i < n.size(); ++i) {
    if (n[i] >= '0' && n[i] <= '9') {
      ++digits;
    } else if (digits == 3 && (n[i] == '-' || n.compare(i, 3, "ー") == 0 || n.compare(i, 3, "−") == 0)) {
      if (n[i] != '-') i += 2;
    } else {
      return false;
    }
  }
  return digits == 7;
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

size_t ColumnNamed(const std::string& asked, const std::vector<std::string>& names, bool header) {
  bool number = !asked.empty() && asked.size() <= 6;
  size_t n = 0;
  for (const char c : asked) {
    number = number && c >= '0' && c <= '9';
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  if (number && n >= 1) return n - 1;
  if (header)
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == asked || Simplified(names[i]) == Simplified(asked)) return i;
  throw std::invalid_argument("no column \"" + asked + "\"" +
                              (header ? " in the header row" : " (without a header row, name a column by its number)"));
}

}  // namespace

std::string FieldUtf8(const std::string& field, TextEncoding encoding) {
  return encoding == TextEncoding::Cp932 ? Cp932ToUtf8(field) : field;
}

ColumnChoice ChooseColumns(const std::deque<TableRow>& rows, TextEncoding encoding, const ColumnRequest& request) {
  ColumnChoice choice;
  if (rows.empty()) return choice;
  std::vector<std::string> names;
  for (const auto& f : rows.front().fields) names.push_back(FieldUtf8(f, encoding));
  choice.width = names.size();

  std::vector<size_t> addressByName;
  size_t codeByName = kNoColumn;
  for (size_t i = 0; i < names.size(); ++i) {
    const Role role = RoleOfName(names[i]);
    if (role == Role::Address) addressByName.push_back(i);
    if (role == Role::Code && codeByName == kNoColumn) codeByName = i;
  }
  choice.header = !request.noHeader && (!addressByName.empty() || codeByName != kNoColumn);
  // A header that names neither may still be a header: a person who names
  // a column by a header name says so.
  if (!request.noHeader && !choice.header) {
    for (const auto& a : request.address)
      for (const auto& n : names) choice.header = choice.header || n == a;
    for (const auto& n : names) choice.header = choice.header || (!request.code.empty() && n == request.code);
  }

  if (!request.address.empty()) {
    for (const auto& a : request.address) choice.addressColumns.push_back(ColumnNamed(a, names, choice.header));
  } else if (choice.header) {
    choice.addressColumns = addressByName;
  }
  if (!request.code.empty()) choice.codeColumn = ColumnNamed(request.code, names, choice.header);
  else if (choice.header) choice.codeColumn = codeByName;

  // What the names did not tell, the values may: the column most of whose
  // values look like codes, or like addresses.
  const bool findAddress = request.address.empty() && choice.addressColumns.empty();
  const bool findCode = request.code.empty() && choice.codeColumn == kNoColumn;
  if (findAddress || findCode) {
    std::vector<size_t> codeLike, addressLike, filled;
    for (size_t r = choice.header ? 1 : 0; r < rows.size(); ++r) {
      const auto& fields = rows[r].fields;
      if (fields.size() > filled.size()) {
        filled.resize(fields.size());
        codeLike.resize(fields.size());
        addressLike.resize(fields.size());
      }
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty()) continue;
        const std::string v = FieldUtf8(fields[i], encoding);
        ++filled[i];
        codeLike[i] += LooksLikeCode(v);
        addressLike[i] += LooksLikeAddress(v);
      }
    }
    auto best = [&](const std::vector<size_t>& like, size_t skip) {
      size_t found = kNoColumn;
      double share = 0.6;  // most of the values, not a stray one
      for (size_t i = 0; i < like.size(); ++i) {
        if (i == skip || filled[i] == 0) continue;
        const double s = static_cast<double>(like[i]) / static_cast<double>(filled[i]);
        if (s >= share) {
          share = s + 1e-9;
          found = i;
        }
      }
      return found;
    };
    if (findCode) choice.codeColumn = best(codeLike, kNoColumn);
    if (findAddress) {
      const size_t a = best(addressLike, choice.codeColumn);
      if (a != kNoColumn) choice.addressColumns.push_back(a);
    }
  }
  if (choice.addressColumns.empty() && choice.codeColumn == kNoColumn)
    throw std::invalid_argument(
        "found no address column and no postal-code column (name them with --address and --code)");
  return choice;
}

}  // namespace brevanto::lists
