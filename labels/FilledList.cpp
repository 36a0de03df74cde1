// Reading a filled list for its labels.
#include "labels/FilledList.h"

#include <stdexcept>

#include <deque>
#include "lists/Columns.h"
#include "tables/TableFile.h"

namespace brevanto::labels {

namespace {

// Blanks gone and ASCII letters small, so that "氏　名" and "Name" compare.
std::string Simple(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' || s[i] == '\t') continue;
    if (s.compare(i, 3, "\xE3\x80\x80") == 0) {
      i += 2;
      continue;
    }
    out += s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
  }
  return out;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A column of a reading, a code, a phone or a part of the address: never
// the name, whatever else its name says (フリガナ氏名, 建物名, 都道府県名).
bool NamesOther(const std::string& n) {
  for (const char* w :
       {"フリガナ", "ふりがな", "ﾌﾘｶﾞﾅ", "カナ",   "かな",     "ｶﾅ",       "ヨミ", "よみ", "読み", "ローマ字",
        "コード",   "番号",     "電話",  "メール", "都道府県", "市区町村", "町域", "町名", "建物", "ビル",
        "県名",     "郵便",     "住所",  "所在",   "ファイル", "結果",     "判定", "備考", "部署", "役職"})
    if (Contains(n, w)) return true;
  return false;
}

}  // namespace

TNameColumns FindNameColumns(const std::vector<std::string>& names, const std::string& asked) {
  TNameColumns found;
  if (!asked.empty()) {
    bool number = asked.size() <= 6;
    size_t n = 0;
    for (const char c : asked) {
      number = number && c >= '0' && c <= '9';
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    if (number && n >= 1 && n <= names.size()) found.first = n - 1;
    for (size_t i = 0; i < names.size() && found.first == kNoNameColumn; ++i)
      if (names[i] == asked || Simple(names[i]) == Simple(asked)) found.first = i;
    if (found.first == kNoNameColumn) throw std::invalid_argument("no column \"" + asked + "\" for the name");
    return found;
  }
  // The names a list gives its addressee's column, the likeliest first.
  static const char* const wholes[] = {
      "宛名",     "宛先",     "宛先名",   "氏名",       "お名前", "名前",     "顧客名",  "会員名", "得意先名",
      "取引先名", "送付先名", "届け先名", "お届け先名", "受取人", "受取人名", "会社名",  "社名",   "法人名",
      "団体名",   "事業所名", "施設名",   "名称",       "name",   "fullname", "担当者名"};
  for (const char* w : wholes)
    for (size_t i = 0; i < names.size(); ++i)
      if (Simple(names[i]) == w) return {i, kNoNameColumn};
  // A family name and a given name in two columns.
  size_t family = kNoNameColumn, given = kNoNameColumn;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string n = Simple(names[i]);
    if (n == "姓" || n == "名字" || n == "苗字" || n == "lastname" || n == "familyname") family = i;
    if (n == "名" || n == "firstname" || n == "givenname") given = i;
  }
  if (family != kNoNameColumn) return {family, given};
  // Another column named for a name (ご担当者氏名, 会社名称).
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string n = Simple(names[i]);
    if ((Contains(n, "氏名") || Contains(n, "名前") || Contains(n, "宛名") || Contains(n, "会社名")) && !NamesOther(n))
      return {i, kNoNameColumn};
  }
  return found;
}

TFilledList ReadFilledList(const std::string& path, const std::string& nameColumn, const std::string& sheet) {
  tables::OpenedTable table = tables::OpenTable(path, sheet);
  tables::TableReader& reader = *table.reader;
  const tables::TextEncoding encoding = reader.Encoding();
  // The header is the row that names the columns fill adds; title rows
  // above it are skipped.
  constexpr size_t kHeaderSearchRows = 30;
  const std::deque<tables::TableRow>& first = reader.Peek(kHeaderSearchRows);
  std::vector<std::string> names;
  size_t headerAt = first.size();
  size_t verdict = kNoNameColumn, code = kNoNameColumn, address = kNoNameColumn, info = kNoNameColumn;
  for (size_t r = 0; r < first.size() && headerAt == first.size(); ++r) {
    names.clear();
    for (const auto& f : first[r].fields) names.push_back(lists::FieldUtf8(f, encoding));
    // The added columns are the last of their names.
    auto column = [&](const char* name) {
      for (size_t i = names.size(); i-- > 0;)
        if (names[i] == name) return i;
      return kNoNameColumn;
    };
    verdict = column("判定"), code = column("郵便番号（結果）"), address = column("住所（結果）");
    info = column("バーコード情報");
    if (verdict != kNoNameColumn && code != kNoNameColumn && address != kNoNameColumn) headerAt = r;
  }
  if (headerAt == first.size())
    throw std::invalid_argument("\"" + path +
                                "\" is not a filled list: it has no columns 判定, 郵便番号（結果） and 住所（結果） "
                                "(fill it first: brevanto-cli fill)");
  const TNameColumns name = FindNameColumns(names, nameColumn);
  TFilledList list;
  list.hasBarcodeInfo = info != kNoNameColumn;
  if (name.first != kNoNameColumn)
    list.nameColumn = names[name.first] + (name.second != kNoNameColumn ? "＋" + names[name.second] : "");
  tables::TableRow row;
  for (size_t skip = headerAt + 1; skip > 0 && reader.Next(row);) --skip;
  auto field = [&](size_t i) {
    return i < row.fields.size() ? lists::FieldUtf8(row.fields[i], encoding) : std::string();
  };
  while (reader.Next(row)) {
    if (row.IsBlank()) continue;
    TLabelRow label;
    label.verdict = field(verdict);
    label.code = field(code);
    label.address = field(address);
    label.name = field(name.first);
    if (name.second != kNoNameColumn) {
      const std::string given = field(name.second);
      if (!given.empty()) label.name += (label.name.empty() ? "" : " ") + given;
    }
    if (list.hasBarcodeInfo) label.barcodeInfo = field(info);
    list.rows.push_back(std::move(label));
  }
  return list;
}

}  // namespace brevanto::labels
