// Filling a list row by row.
#include "lists/ListFiller.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "lists/AddressBarcode.h"
#include "lists/CodeField.h"
#include "lists/ResultAddress.h"
#include "postal/Kadrel.h"
#include "postal/WrittenCode.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/AddressText.h"
#include "tables/TableError.h"
#include "text/Cp932.h"
#include "text/StringList.h"

namespace brevanto::lists {

namespace {

std::string Dashed(const std::string& digits) {
  return digits.size() == 7 ? digits.substr(0, 3) + "-" + digits.substr(3) : digits;
}

bool IsBlankField(const std::string& f) {
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == ' ' || f[i] == '\t') continue;
    if (f.compare(i, 3, "\xE3\x80\x80") == 0) {  // U+3000 in UTF-8
      i += 2;
      continue;
    }
    if (f.compare(i, 2, "\x81\x40") == 0) {  // U+3000 in CP932
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

// A spreadsheet program takes a field that begins with one of these as a
// formula; the added fields never do.
std::string Inert(std::string s) {
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@')) s.insert(0, "'");
  return s;
}

}  // namespace

bool FillSummary::NeedsPerson() const {
  if (ragged || toCheck) return true;
  for (int v = 0; v < kVerdictCount; ++v)
    if (counts[v] && lists::NeedsPerson(static_cast<Verdict>(v))) return true;
  return false;
}

bool NamedAsFilledList(const std::string& fileName) { return fileName.find(kFilledListMark) != std::string::npos; }

std::vector<std::string> AddedColumnNames(bool split, bool barcode) {
  std::vector<std::string> names{"判定", "郵便番号（結果）", "住所（結果）", "備考"};
  if (split) names.insert(names.end(), {"都道府県", "市区町村", "町域", "番地以降"});
  if (barcode) names.push_back("バーコード情報");
  return names;
}

namespace {

// A 7-digit code as a number; kNoCode for anything else.
constexpr uint32_t kNoCode = 0xFFFFFFFF;
uint32_t CodeNumber(std::string_view code) {
  if (code.size() != 7) return kNoCode;
  uint32_t n = 0;
  for (const char c : code) {
    if (c < '0' || c > '9') return kNoCode;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  return n;
}

}  // namespace

ListFiller::ListFiller(const TqvKadrel& store)
    : store_(store), addresses_(std::make_unique<ResultAddresses>(store.AddressReader())) {
  const auto& index = store.AddressReader().Index();
  areaByCode_.reserve(index.RecordCount());
  for (uint32_t r = 0; r < index.RecordCount(); ++r) areaByCode_.emplace_back(CodeNumber(index.Code(r)), r);
  std::sort(areaByCode_.begin(), areaByCode_.end());
  const std::vector<std::string_view> org = cp932::LineViews(store.OrgText().Text());
  for (size_t i = 0; i + 2 < org.size(); i += 3) orgs_.push_back(Org{CodeNumber(org[i]), org[i + 1], org[i + 2]});
  std::stable_sort(orgs_.begin(), orgs_.end());
}

std::vector<uint32_t> ListFiller::AreaRecords(uint32_t code) const {
  std::vector<uint32_t> records;
  auto it = std::lower_bound(areaByCode_.begin(), areaByCode_.end(), std::make_pair(code, uint32_t{0}));
  for (; it != areaByCode_.end() && it->first == code; ++it) records.push_back(it->second);
  return records;
}

const ListFiller::Org* ListFiller::OrgOf(uint32_t code) const {
  const Org key{code, {}, {}};
  auto it = std::lower_bound(orgs_.begin(), orgs_.end(), key);
  return it != orgs_.end() && it->code == code ? &*it : nullptr;
}

ListFiller::~ListFiller() = default;

std::vector<std::string> ListFiller::OrgAnswerCodes(const std::string& code) {
  auto found = orgAnswers_.find(code);
  if (found != orgAnswers_.end()) return found->second;
  std::vector<std::string> codes;
  const AddressAnswer a = store_.ResolveAddress(OrgOf(CodeNumber(code))->address);
  for (uint32_t r : a.records) codes.emplace_back(store_.AddressReader().Index().Code(r));
  return orgAnswers_[code] = codes;
}

CodeFacts ListFiller::FactsOfCode(const std::string& field, tables::TextEncoding encoding, bool zerosLost) {
  CodeFacts facts;
  facts.asWritten = FieldUtf8(field, encoding);
  // Blanks, any dash, 〒 and full-width digits as people write them; five
  // or six digits are a code whose zeros a spreadsheet dropped only where
  // the column shows it: six digits typed as text may be anything.
  CodeField read = ReadCodeField(facts.asWritten);
  if (read.zerosAdded && !zerosLost) read = CodeField{};
  if (read.digits.empty()) return facts;
  const std::string& digits = read.digits;
  facts.digits = digits;
  facts.zerosAdded = read.zerosAdded;
  facts.areaRecords = AreaRecords(CodeNumber(digits));
  if (!facts.areaRecords.empty()) {
    std::string towns;
    constexpr size_t kShown = 5;
    for (size_t i = 0; i < facts.areaRecords.size() && i < kShown; ++i)
      towns += (i ? "／" : "") + Cp932ToUtf8(addresses_->Of(facts.areaRecords[i]).Postal());
    if (facts.areaRecords.size() > kShown) towns += "／ほか" + std::to_string(facts.areaRecords.size() - kShown) + "件";
    facts.ownerText = facts.areaRecords.size() == 1 ? "「" + towns + "」" : "「" + towns + "」の町域";
    return facts;
  }
  if (const Org* org = OrgOf(CodeNumber(digits))) {
    facts.orgName = Cp932ToUtf8(org->name);
    facts.ownerText = "事業所「" + facts.orgName + "」（" + Cp932ToUtf8(org->address) + "）";
  }
  return facts;
}

namespace {

// The field without blanks at either end (line breaks and tabs too).
std::string Trimmed(const std::string& f) {
  size_t b = 0, e = f.size();
  for (;;) {
    if (b < e && (f[b] == ' ' || f[b] == '\t' || f[b] == '\r' || f[b] == '\n')) ++b;
    else if (f.compare(b, 3, "\xE3\x80\x80") == 0 && b + 3 <= e) b += 3;
    else break;
  }
  for (;;) {
    if (e > b && (f[e - 1] == ' ' || f[e - 1] == '\t' || f[e - 1] == '\r' || f[e - 1] == '\n')) --e;
    else if (e >= b + 3 && f.compare(e - 3, 3, "\xE3\x80\x80") == 0) e -= 3;
    else break;
  }
  return f.substr(b, e - b);
}

bool BeginsWith(const std::string& s, const std::string& p) { return !p.empty() && s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p) {
  return !p.empty() && s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Whether a part ends in a prefecture's or a municipality's mark (UTF-8):
// a part that another column writes again at its start (所在地_町字 =
// 長門市油谷新別名人丸 after 所在地_市区町村 = 長門市).
bool EndsInPlaceMark(const std::string& p) {
  static const char* const marks[] = {"都", "道", "府", "県", "市", "区", "町", "村", "郡"};
  for (const char* m : marks) {
    const size_t n = std::char_traits<char>::length(m);
    if (p.size() > n && p.compare(p.size() - n, n, m) == 0) return true;
  }
  return false;
}

// The municipality (UTF-8) without its county: 大津郡油谷町 -> 油谷町.
std::string WithoutCounty(const std::string& m) {
  const size_t at = m.find("郡");
  return at == std::string::npos || at + 3 >= m.size() ? m : m.substr(at + 3);
}

}  // namespace

std::string ListFiller::WrittenAddress(const tables::TableRow& row, tables::TextEncoding encoding,
                                       const ColumnChoice& columns, std::string* disagreement) const {
  std::string written;
  auto join = [&](const std::vector<size_t>& from) {
    std::string soFar;  // the parts joined, without blanks between them
    std::vector<std::string> joined;
    for (const size_t c : from) {
      if (c >= row.fields.size() || IsBlankField(row.fields[c])) continue;
      std::string part = Trimmed(FieldUtf8(row.fields[c], encoding));
      // A part that begins by repeating the parts before it is read once.
      if (BeginsWith(part, soFar) && part.size() > soFar.size()) {
        part.erase(0, soFar.size());
      } else {
        for (auto p = joined.rbegin(); p != joined.rend(); ++p)
          if (EndsInPlaceMark(*p) && BeginsWith(part, *p) && part.size() > p->size()) {
            part.erase(0, p->size());
            break;
          }
      }
      soFar += part;
      joined.push_back(part);
      if (!written.empty()) written += ' ';
      written += part;
    }
  };
  join(columns.addressColumns);
  if (written.empty()) join(columns.addressWhenBlank);
  // Line breaks and tabs inside a cell are blanks between its parts; none
  // at either end. (In UTF-8 these bytes are never part of a character.)
  std::string out;
  out.reserve(written.size());
  for (const char ch : written) {
    const char c = ch == '\r' || ch == '\n' || ch == '\t' ? ' ' : ch;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty() || (columns.prefectureColumn == kNoColumn && columns.municipalityColumn == kNoColumn)) return out;
  auto field = [&](size_t c) {
    return c < row.fields.size() ? Trimmed(FieldUtf8(row.fields[c], encoding)) : std::string();
  };
  const size_t mc = columns.municipalityColumn;
  return Completed(out, field(columns.prefectureColumn), field(mc),
                   mc < columns.names.size() && !columns.names[mc].empty() ? columns.names[mc]
                                                                          : std::to_string(mc + 1) + "列目",
                   disagreement);
}

std::string ListFiller::Completed(const std::string& written, const std::string& prefecture,
                                  const std::string& municipalityField, const std::string& municipalityColumn,
                                  std::string* disagreement) const {
  // A municipality column that writes the prefecture too.
  std::string municipality = municipalityField;
  if (BeginsWith(municipality, prefecture) && municipality.size() > prefecture.size())
    municipality.erase(0, prefecture.size());
  std::string rest = written;
  bool namesPrefecture = false;
  if (BeginsWith(rest, prefecture)) {
    rest = Trimmed(rest.substr(prefecture.size()));
    namesPrefecture = true;
  } else if (!prefecture.empty()) {
    for (const std::string& p : address::TownIndex::Prefectures())
      if (BeginsWith(written, Cp932ToUtf8(p))) {  // another prefecture than the column's
        if (disagreement)
          *disagreement = "住所の「" + Cp932ToUtf8(p) + "」と列の「" + prefecture + "」が違う";
        return written;
      }
  }
  const std::string withPrefecture = namesPrefecture || prefecture.empty() ? written : prefecture + written;
  if (municipality.empty() || BeginsWith(rest, municipality) || BeginsWith(rest, WithoutCounty(municipality)))
    return withPrefecture;
  // Does the address name a municipality of its own (another one, or one
  // that a merger made part of the column's)?
  const std::string restCp932 = Utf8ToCp932(rest);
  const AddressAnswer a = store_.ResolveAddress(Utf8ToCp932(prefecture) + restCp932);
  const std::string column = Utf8ToCp932(prefecture + municipality);
  std::string named, namedMunicipality;  // CP932
  if (!a.formerMunicipality.empty()) named = a.currentMunicipality;
  for (size_t i = 0; i < a.records.size() && named.empty(); ++i) {
    const AddressParts& p = addresses_->Of(a.records[i]);
    const std::string m = Cp932ToUtf8(p.municipality);
    if (BeginsWith(rest, m) || BeginsWith(rest, WithoutCounty(m))) {
      named = p.prefecture + p.municipality;
      namedMunicipality = p.municipality;
    }
  }
  if (named.empty()) return prefecture + municipality + rest;  // it names none: the columns complete it
  // The same municipality, or a column that holds more than its name (岩国市周東町祖生…).
  if (named == column || (prefecture.empty() && EndsWith(named, Utf8ToCp932(municipality))) ||
      (!namedMunicipality.empty() && BeginsWith(municipality, Cp932ToUtf8(namedMunicipality))))
    return withPrefecture;
  if (disagreement)
    *disagreement = "住所の「" + Cp932ToUtf8(named) + "」と列「" + municipalityColumn + "」の「" + municipalityField +
                    "」が違う";
  return written;
}

std::string ListFiller::PlaceOf(uint32_t record) const {
  const AddressParts& p = addresses_->Of(record);
  return p.prefecture + p.municipality;
}

namespace {


bool HoldsCode(const AddressAnswer& a, const address::TownIndex& index, const std::string& code) {
  if (code.empty()) return false;
  for (const uint32_t r : a.records)
    if (index.Code(r) == code) return true;
  return false;
}

// Whether the address names a prefecture whole ("岐阜県"): one without
// 都/府/県 at its start may be a town's name (山口町17 of 西宮市 beside
// 山口県), so the code's place is tried then too.
bool NamesPrefecture(std::string_view written) {
  for (const std::string& p : address::TownIndex::Prefectures())
    if (written.find(p) != std::string_view::npos) return true;
  return false;
}

}  // namespace

AddressAnswer ListFiller::ReadAddress(const std::string& writtenUtf8, const std::vector<std::string>& places,
                                      const std::string& code, std::string& readIn) const {
  readIn.clear();
  const std::string written = Utf8ToCp932(writtenUtf8);
  AddressAnswer a = store_.ResolveAddress(written);
  const auto& index = store_.AddressReader().Index();
  if (places.empty() || HoldsCode(a, index, code)) return a;
  auto inPlaces = [&](uint32_t r) { return std::find(places.begin(), places.end(), PlaceOf(r)) != places.end(); };
  std::vector<uint32_t> local;
  for (const uint32_t r : a.records)
    if (inPlaces(r)) local.push_back(r);
  if (!local.empty()) {
    // The code's (or the list's) municipality among several the names fit.
    if (local.size() < a.records.size() && a.reason == AddressAnswer::Reason::SeveralPlaces) {
      a.records = local;
      a.reason = AddressAnswer::Reason::None;
      if (Decided(a, index)) {
        a.kind = AddressAnswer::Kind::Exact;
      } else {
        a.reason = AddressAnswer::Reason::SeveralPlaces;
      }
      readIn = PlaceOf(local[0]);
    }
    return a;
  }
  if (!NamesPrefecture(written)) {
    for (const std::string& place : places) {
      AddressAnswer here = store_.ResolveAddress(place + written);
      if (here.records.empty() || !inPlaces(here.records[0])) continue;
      // Read there only when the text names a town of it: a name that is
      // none, or no name, leaves every town of the place as a candidate.
      const bool vague =
          here.reason == AddressAnswer::Reason::UnknownTown || here.reason == AddressAnswer::Reason::NoTown;
      if (!vague && (HoldsCode(here, index, code) || Decided(here, index))) {
        readIn = place;
        return here;
      }
    }
  }
  // Candidates of the code's (or the list's) prefecture before the others.
  auto samePrefecture = [&](uint32_t r) {
    const std::string& prefecture = addresses_->Of(r).prefecture;
    for (const std::string& p : places)
      if (p.compare(0, prefecture.size(), prefecture) == 0) return true;
    return false;
  };
  std::stable_partition(a.records.begin(), a.records.end(), samePrefecture);
  return a;
}

std::vector<std::string> ListFiller::PlacesOfRow(const CodeFacts& code, const FillOptions& options) const {
  (void)options;
  std::vector<std::string> places;
  for (const uint32_t r : code.areaRecords) {
    std::string p = PlaceOf(r);
    if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(std::move(p));
  }
  if (places.empty() && !listPlace_.empty()) places.push_back(listPlace_);
  return places;
}

std::vector<std::string> ListFiller::WardsNamed(const std::string& name) const {
  static const std::string ward = Utf8ToCp932("区"), city = Utf8ToCp932("市");
  const std::string written = Utf8ToCp932(name);
  std::vector<std::string> places;
  if (written.size() <= ward.size() || written.compare(written.size() - ward.size(), ward.size(), ward) != 0)
    return places;
  const auto& prefectures = address::TownIndex::Prefectures();
  for (const auto& m : store_.AddressReader().Index().Municipalities()) {
    const std::string_view n = m.Name();
    // A Tokyo ward is a municipality of that name; a city's ward follows the city's name.
    const bool same = n == written || (n.size() > written.size() + city.size() &&
                                       n.substr(n.size() - written.size()) == written &&
                                       n.substr(n.size() - written.size() - city.size(), city.size()) == city);
    if (same && m.Prefecture() >= 0 && static_cast<size_t>(m.Prefecture()) < prefectures.size())
      places.push_back(Cp932ToUtf8(prefectures[static_cast<size_t>(m.Prefecture())] + std::string(n)));
  }
  return places;
}

std::string ListFiller::MunicipalityNamed(const std::string& name) const {
  const std::string written = Utf8ToCp932(name);
  if (written.empty()) return {};
  if (WardsNamed(name).size() > 1) return {};
  const AddressAnswer a = store_.ResolveAddress(written);
  if (a.records.empty()) return {};
  const std::string place = PlaceOf(a.records[0]);
  for (const uint32_t r : a.records)
    if (PlaceOf(r) != place) return {};
  // The name must be the municipality, not a town in it.
  if (a.reason != AddressAnswer::Reason::NoTown && a.kind != AddressAnswer::Kind::Exact) return {};
  if (a.kind == AddressAnswer::Kind::Exact && !addresses_->Of(a.records[0]).town.empty()) return {};
  return Cp932ToUtf8(place);
}

std::string ListFiller::MunicipalityOfRows(const std::deque<tables::TableRow>& rows, tables::TextEncoding encoding,
                                           const ColumnChoice& columns) {
  if (columns.addressColumns.empty()) return {};
  std::map<std::string, size_t> count;
  size_t read = 0, unnamed = 0;
  const auto& index = store_.AddressReader().Index();
  for (size_t r = columns.header ? columns.headerRow + 1 : 0; r < rows.size(); ++r) {
    const std::string written = WrittenAddress(rows[r], encoding, columns);
    if (written.empty()) continue;
    // Read as the row will be: in its code's municipality first.
    const size_t c = columns.codeColumn;
    const CodeFacts code = c != kNoColumn && c < rows[r].fields.size() && !IsBlankField(rows[r].fields[c])
                               ? FactsOfCode(rows[r].fields[c], encoding)
                               : CodeFacts{};
    std::string readIn;
    const AddressAnswer a = ReadAddress(written, PlacesOfRow(code, FillOptions{}), code.digits, readIn);
    if (!Decided(a, index)) continue;
    ++read;
    ++count[PlaceOf(a.records[0])];
    unnamed += !readIn.empty();
  }
  const auto most =
      std::max_element(count.begin(), count.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  // Most of the rows read, enough of them to tell, and a list that leaves
  // its municipality out (some rows were read only in their code's): a
  // list sorted by place (Tokyo's wards) is not one town's.
  if (most == count.end() || most->second < 3 || most->second * 2 <= read || unnamed * 10 < read) return {};
  return Cp932ToUtf8(most->first);
}

bool ListFiller::CodeFitsAddress(const std::string& digits, const std::string& address) {
  const std::vector<uint32_t> records = AreaRecords(CodeNumber(digits));
  if (records.empty()) return OrgOf(CodeNumber(digits)) != nullptr;
  const std::string written = Utf8ToCp932(address);
  std::vector<std::string> places;
  for (const uint32_t r : records) places.push_back(PlaceOf(r));
  std::string readIn;
  const AddressAnswer a = ReadAddress(address, places, digits, readIn);
  for (const uint32_t r : a.records)
    if (std::find(places.begin(), places.end(), PlaceOf(r)) != places.end()) return true;
  for (const uint32_t r : records) {
    const std::string& town = addresses_->Of(r).town;
    if (!town.empty() && written.find(town) != std::string::npos) return true;
  }
  return false;
}

std::vector<RowChoice> ListFiller::Choices(const tables::TableRow& row, tables::TextEncoding encoding,
                                           const FillOptions& options) {
  std::vector<RowChoice> choices;
  // `address` UTF-8, `record` CP932.
  auto add = [&choices](std::string code, std::string address, std::string record, bool given) {
    for (const auto& c : choices)
      if (c.code == code) return;
    choices.push_back({std::move(code), Inert(std::move(address)), Cp932ToUtf8(record), given});
  };
  const std::string written = WrittenAddress(row, encoding, options.columns);
  const auto& index = store_.AddressReader().Index();
  const size_t c = options.columns.codeColumn;
  const bool hasCode = c != kNoColumn && c < row.fields.size() && !IsBlankField(row.fields[c]);
  const CodeFacts code = hasCode ? FactsOfCode(row.fields[c], encoding) : CodeFacts{};
  std::string readIn;
  if (!written.empty())
    for (uint32_t r : ReadAddress(written, PlacesOfRow(code, options), code.digits, readIn).records)
      add(std::string(index.Code(r)), addresses_->Of(r, written).WholeUtf8(), std::string(index.Address(r)), false);
  if (hasCode) {
    if (!code.areaRecords.empty())
      add(code.digits, Cp932ToUtf8(addresses_->Of(code.areaRecords[0]).Postal()),
          std::string(index.Address(code.areaRecords[0])), true);
    else if (const Org* org = code.digits.empty() ? nullptr : OrgOf(CodeNumber(code.digits)))
      add(code.digits, Cp932ToUtf8(org->address), std::string(org->name), true);
  }
  return choices;
}

FilledRow ListFiller::FillRow(const tables::TableRow& row, tables::TextEncoding encoding, bool ragged,
                              const FillOptions& options) {
  const ColumnChoice& columns = options.columns;
  RowFacts facts;
  std::string disagreement;
  const std::string written = WrittenAddress(row, encoding, columns, &disagreement);
  const auto& index = store_.AddressReader().Index();
  facts.hasAddress = !written.empty();
  const size_t c = columns.codeColumn;
  // Five or six digits typed as text in a column that otherwise keeps its
  // zeros are a code only when the row's address has that code.
  CodeFacts padded;
  if (c != kNoColumn && c < row.fields.size() && !IsBlankField(row.fields[c])) {
    facts.hasCode = true;
    const bool zerosLost = row.IsNumeric(c) || columns.codeZerosLost;
    facts.code = FactsOfCode(row.fields[c], encoding, zerosLost);
    if (!zerosLost && ReadCodeField(facts.code.asWritten).zerosAdded) padded = FactsOfCode(row.fields[c], encoding);
  }
  std::string readIn;
  if (facts.hasAddress) {
    facts.answer = ReadAddress(written, PlacesOfRow(facts.code, options), facts.code.digits, readIn);
    // The given code is one of the town's own records and the text does
    // not rule it out: the answer is the town's record for the rest of it
    // (その他) or its only one, not a record that the text's block number,
    // building or sub-area chose.
    if (!facts.code.areaRecords.empty() && Decided(facts.answer, index) &&
        !HoldsCode(facts.answer, index, facts.code.digits)) {
      // (番地のみ), a lot number alone, leaves the town's named places open
      // as (その他) does: 玖珂町539 may lie in any of them.
      static const std::string others = Utf8ToCp932("その他"), lotAlone = Utf8ToCp932("番地のみ");
      const uint32_t r0 = facts.answer.records[0];
      const std::string_view raw = index.Address(r0);
      if (raw.find('(') == std::string_view::npos || raw.find(others) != std::string_view::npos ||
          raw.find(lotAlone) != std::string_view::npos) {
        static const std::string floor = Utf8ToCp932("階");
        const std::string town = addresses_->Of(r0).Postal();
        // A building's floor only where the text goes on after the block
        // numbers (a building, a floor): a bare block rules it out.
        const bool afterBlock = addresses_->Of(r0, written).rest.find(' ') != std::string::npos;
        for (const uint32_t r : facts.code.areaRecords)
          if (!addresses_->Of(r).town.empty() && addresses_->Of(r).Postal() == town &&
              (afterBlock || index.Address(r).find(floor) == std::string_view::npos)) {
            facts.answer.records = {r};
            facts.answer.kind = AddressAnswer::Kind::Exact;
            break;
          }
      }
    }
    // A name the data does not know is shown as the person wrote it, not
    // as the matching folded it (ウエスト, not ウ工スト).
    if (!facts.answer.leftOver.empty()) {
      const std::string asWritten = AsWritten(written, facts.answer.leftOver);
      if (!asWritten.empty()) facts.answer.leftOver = Utf8ToCp932(asWritten);
    }
    for (uint32_t r : facts.answer.records) {
      facts.answerCodes.emplace_back(index.Code(r));
      facts.answerCatchAll.push_back(addresses_->Of(r).town.empty());
      if (facts.answer.kind == AddressAnswer::Kind::Candidates)
        facts.answerTexts.push_back(Dashed(facts.answerCodes.back()) + " " +
                                    Cp932ToUtf8(addresses_->Of(r).Postal()));
    }
  }
  if (!padded.digits.empty() &&
      std::find(facts.answerCodes.begin(), facts.answerCodes.end(), padded.digits) != facts.answerCodes.end())
    facts.code = padded;
  if (facts.hasCode && !facts.code.orgName.empty() && !facts.answerCodes.empty()) {
    const std::vector<std::string> orgCodes = OrgAnswerCodes(facts.code.digits);
    for (const auto& oc : orgCodes)
      for (const auto& ac : facts.answerCodes) facts.code.orgInAddressTown = facts.code.orgInAddressTown || oc == ac;
  }

  FilledRow out;
  out.judgement = Judge(facts);
  // The row's own columns say another place than its address: a person
  // decides which is right, never an exact answer.
  if (!disagreement.empty() &&
      (out.judgement.verdict == Verdict::Confirmed || out.judgement.verdict == Verdict::Match))
    out.judgement.verdict = Verdict::Candidates;
  const Judgement& j = out.judgement;
  AddressParts parts;
  bool haveParts = false;
  if (j.record >= 0) {
    parts = addresses_->Of(static_cast<uint32_t>(j.record), written);
    haveParts = true;
  } else if (j.addressFromCode && !facts.code.areaRecords.empty()) {
    parts = addresses_->Of(facts.code.areaRecords[0]);
    // A code shared by several towns: only what they have in common.
    for (size_t i = 1; i < facts.code.areaRecords.size() && !parts.town.empty(); ++i) {
      const AddressParts other = addresses_->Of(facts.code.areaRecords[i]);
      if (other.prefecture + other.municipality != parts.prefecture + parts.municipality) {
        parts.town.clear();
        break;
      }
      size_t same = 0;
      while (same < parts.town.size() && same < other.town.size()) {
        const size_t len = address::CharLength(parts.town, same);
        if (parts.town.compare(same, len, other.town, same, len) != 0) break;
        same += len;
      }
      parts.town.resize(same);
    }
    haveParts = true;
  } else if (j.addressFromCode) {  // an organisation's own code: its address as the data has it
    const Org& org = *OrgOf(CodeNumber(facts.code.digits));
    const AddressAnswer a = store_.ResolveAddress(org.address);
    if (!a.records.empty()) parts = addresses_->Of(a.records[0], Cp932ToUtf8(org.address));
    else parts.rest = Cp932ToUtf8(org.address);
    haveParts = true;
  }

  std::string note = j.note;
  auto prefix = [&note](const std::string& said) { note = note.empty() ? said : said + "。" + note; };
  if (!readIn.empty() && facts.code.areaRecords.empty() && j.record >= 0)
    prefix("市区町村の名がなく、この一覧の「" + Cp932ToUtf8(readIn) + "」で読んだ");
  if (!disagreement.empty()) prefix(disagreement);
  // An address made from a code whose zeros were put back: the guess may
  // be another prefecture's town.
  if (facts.code.zerosAdded && j.verdict == Verdict::AddressFilled) {
    prefix("要確認: 先頭の0を補った郵便番号から住所を補った");
    out.toCheck = true;
  }
  if (facts.code.zerosAdded) prefix("郵便番号「" + facts.code.asWritten + "」に先頭の0を補った");
  const size_t width = columns.width;
  if (ragged && width) {
    const std::string raggedNote = "列の数が" + std::to_string(row.fields.size()) + "で、" +
                               (columns.header ? std::string("見出しの") : std::string("1行目の")) +
                               std::to_string(width) + "と違う";
    prefix(raggedNote);
  }
  std::string barcodeField;
  if (options.barcode) {
    BarcodeFacts b;
    const uint32_t given = CodeNumber(facts.code.digits);
    // 住所を補完: the code is the data's, but only an organisation's needs no address.
    b.certain = j.verdict == Verdict::Match || j.verdict == Verdict::Confirmed || j.verdict == Verdict::AddressFilled;
    b.code = j.code;
    b.organisation = AreaRecords(CodeNumber(j.code)).empty() && OrgOf(CodeNumber(j.code)) != nullptr;
    b.representative = !b.organisation && IsRepresentativeAreaCode(j.code);
    b.hasAddress = facts.hasAddress;
    b.townFound = j.record >= 0 && parts.townFound;
    b.afterTown = parts.afterTown;
    if (given != kNoCode && facts.code.areaRecords.empty() && !OrgOf(given)) b.givenOutsideData = facts.code.digits;
    b.written = written;
    const AddressBarcode made = BarcodeOf(b);
    if (made.why == NoBarcode::None) barcodeField = BarcodeField(made.barcode);
    else note = note.empty() ? NoBarcodeNote(made.why) : note + "。" + NoBarcodeNote(made.why);
  }
  out.added = {VerdictWord(j.verdict), Dashed(j.code), haveParts ? parts.WholeUtf8() : std::string(), note};
  if (options.split) {
    for (const std::string* p : {&parts.prefecture, &parts.municipality, &parts.town})
      out.added.push_back(haveParts ? Cp932ToUtf8(*p) : std::string());
    out.added.push_back(haveParts ? parts.rest : std::string());
  }
  if (options.barcode) out.added.push_back(barcodeField);
  for (auto& a : out.added) a = Inert(std::move(a));
  return out;
}

FillSummary ListFiller::Fill(tables::TableReader& reader, tables::TableWriter& writer, const FillOptions& options) {
  FillSummary summary;
  const ColumnChoice& columns = options.columns;
  const size_t headerAt = columns.header ? columns.headerRow : 0;
  const auto& first = reader.Peek(headerAt + 2);
  bool anything = false;
  for (const auto& r : first) anything = anything || !r.IsBlank();
  if (first.empty() || !anything) throw tables::TableError(reader.Name(), 0, "holds no rows");
  if (columns.header && first.size() <= headerAt + 1)
    throw tables::TableError(reader.Name(), 0, "holds only its header row");
  const tables::TextEncoding encoding = reader.Encoding();
  // The list's own municipality: given, else where most of its first rows lie.
  listPlace_.clear();
  if (!options.municipality.empty()) {
    summary.municipality = MunicipalityNamed(options.municipality);
    if (summary.municipality.empty())
      throw std::invalid_argument("\"" + options.municipality + "\" names no one municipality in the postal data");
  } else {
    summary.municipality = MunicipalityOfRows(reader.Peek(200), encoding, columns);
    summary.municipalityFound = !summary.municipality.empty();
  }
  listPlace_ = Utf8ToCp932(summary.municipality);
  const size_t width = columns.width;
  const std::vector<std::string> noResults(AddedColumnNames(options.split, options.barcode).size());
  tables::TableRow row;
  size_t index = 0;
  size_t done = 0;
  for (; reader.Next(row); ++index) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      summary.cancelled = true;
      return summary;
    }
    if (columns.header && index < headerAt) {  // a title or blank row above the header: as it was
      ++summary.aboveHeader;
      writer.WriteRow(row, 0, {});
      continue;
    }
    if (columns.header && index == headerAt) {
      writer.WriteRow(row, width, AddedColumnNames(options.split, options.barcode));
      continue;
    }
    if (row.IsBlank()) {
      ++summary.blank;
      writer.WriteRow(row, width, noResults);
      continue;
    }
    const bool ragged = reader.RowsHaveOneWidth() && width && row.fields.size() != width;
    const FilledRow filled = FillRow(row, encoding, ragged, options);
    ++summary.rows;
    ++summary.counts[static_cast<int>(filled.judgement.verdict)];
    if (ragged) ++summary.ragged;
    if (filled.toCheck) ++summary.toCheck;
    if (options.barcode && !filled.added.back().empty()) ++summary.barcodes;
    writer.WriteRow(row, width, filled.added);
    if (options.progress && ++done % 256 == 0) options.progress(summary.rows, reader.Progress());
  }
  // Empty rows are no rows of data: a file of nothing else is refused, not
  // written again with nothing added.
  if (summary.rows == 0) throw tables::TableError(reader.Name(), 0, "holds no rows of data (every row is empty)");
  if (options.progress) options.progress(summary.rows, 1.0);
  return summary;
}

}  // namespace brevanto::lists
