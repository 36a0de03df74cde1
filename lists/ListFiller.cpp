// Filling a list row by row.
#include "lists/ListFiller.h"

#include <algorithm>

#include "lists/ResultAddress.h"
#include "lists/TableError.h"
#include "postal/Kadrel.h"
#include "postal/WrittenCode.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/AddressText.h"
#include "text/Cp932.h"
#include "text/StringList.h"

namespace brevanto::lists {

namespace {

std::string ToCp932(const std::string& field, TextEncoding encoding) {
  return encoding == TextEncoding::Cp932 ? field : Utf8ToCp932(field);
}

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
  if (ragged) return true;
  for (int v = 0; v < kVerdictCount; ++v)
    if (counts[v] && lists::NeedsPerson(static_cast<Verdict>(v))) return true;
  return false;
}

std::vector<std::string> AddedColumnNames(bool split) {
  std::vector<std::string> names{"判定", "郵便番号（結果）", "住所（結果）", "備考"};
  if (split) names.insert(names.end(), {"都道府県", "市区町村", "町域", "番地以降"});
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

CodeFacts ListFiller::FactsOfCode(const std::string& field, bool numeric, TextEncoding encoding) {
  CodeFacts facts;
  facts.asWritten = FieldUtf8(field, encoding);
  std::string digits = CodeDigitsAsWritten(Normalize(ToCp932(field, encoding), NormalizeKind::Area));
  bool allDigits = !digits.empty();
  for (const char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
  // A spreadsheet keeps a code typed as a number without its leading
  // zeros: a number cell, or six digits in a text file, is such a code.
  if (allDigits && digits.size() < 7 && (numeric || digits.size() == 6)) digits.insert(0, 7 - digits.size(), '0');
  if (!allDigits || digits.size() != 7) return facts;
  facts.digits = digits;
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

std::string ListFiller::WrittenAddress(const TableRow& row, TextEncoding encoding, const ColumnChoice& columns) const {
  std::string written;
  for (const size_t c : columns.addressColumns) {
    if (c >= row.fields.size() || IsBlankField(row.fields[c])) continue;
    if (!written.empty()) written += ' ';
    written += FieldUtf8(row.fields[c], encoding);
  }
  return written;
}

std::vector<RowChoice> ListFiller::Choices(const TableRow& row, TextEncoding encoding, const FillOptions& options) {
  std::vector<RowChoice> choices;
  // `address` UTF-8, `record` CP932.
  auto add = [&choices](std::string code, std::string address, std::string record, bool given) {
    for (const auto& c : choices)
      if (c.code == code) return;
    choices.push_back({std::move(code), Inert(std::move(address)), Cp932ToUtf8(record), given});
  };
  const std::string written = WrittenAddress(row, encoding, options.columns);
  const auto& index = store_.AddressReader().Index();
  if (!written.empty())
    for (uint32_t r : store_.ResolveAddress(Utf8ToCp932(written)).records)
      add(std::string(index.Code(r)), addresses_->Of(r, written).WholeUtf8(), std::string(index.Address(r)), false);
  const size_t c = options.columns.codeColumn;
  if (c != kNoColumn && c < row.fields.size() && !IsBlankField(row.fields[c])) {
    const CodeFacts code = FactsOfCode(row.fields[c], row.IsNumeric(c), encoding);
    if (!code.areaRecords.empty())
      add(code.digits, Cp932ToUtf8(addresses_->Of(code.areaRecords[0]).Postal()),
          std::string(index.Address(code.areaRecords[0])), true);
    else if (const Org* org = code.digits.empty() ? nullptr : OrgOf(CodeNumber(code.digits)))
      add(code.digits, Cp932ToUtf8(org->address), std::string(org->name), true);
  }
  return choices;
}

FilledRow ListFiller::FillRow(const TableRow& row, TextEncoding encoding, bool ragged, const FillOptions& options) {
  const ColumnChoice& columns = options.columns;
  RowFacts facts;
  const std::string written = WrittenAddress(row, encoding, columns);
  const auto& index = store_.AddressReader().Index();
  facts.hasAddress = !written.empty();
  if (facts.hasAddress) {
    facts.answer = store_.ResolveAddress(Utf8ToCp932(written));
    // A name the data does not know is shown as the person wrote it, not
    // as the matching folded it (ウエスト, not ウ工スト).
    if (!facts.answer.leftOver.empty()) {
      const std::string asWritten = AsWritten(written, facts.answer.leftOver);
      if (!asWritten.empty()) facts.answer.leftOver = Utf8ToCp932(asWritten);
    }
    for (uint32_t r : facts.answer.records) {
      facts.answerCodes.emplace_back(index.Code(r));
      if (facts.answer.kind == AddressAnswer::Kind::Candidates)
        facts.answerTexts.push_back(Dashed(facts.answerCodes.back()) + " " +
                                    Cp932ToUtf8(addresses_->Of(r).Postal()));
    }
  }
  const size_t c = columns.codeColumn;
  if (c != kNoColumn && c < row.fields.size() && !IsBlankField(row.fields[c])) {
    facts.hasCode = true;
    facts.code = FactsOfCode(row.fields[c], row.IsNumeric(c), encoding);
    if (!facts.code.orgName.empty() && !facts.answerCodes.empty()) {
      const std::vector<std::string> orgCodes = OrgAnswerCodes(facts.code.digits);
      for (const auto& oc : orgCodes)
        for (const auto& ac : facts.answerCodes) facts.code.orgInAddressTown = facts.code.orgInAddressTown || oc == ac;
    }
  }

  FilledRow out;
  out.judgement = Judge(facts);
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
  const size_t width = columns.width;
  if (ragged && width) {
    const std::string raggedNote = "列の数が" + std::to_string(row.fields.size()) + "で、" +
                               (columns.header ? std::string("見出しの") : std::string("1行目の")) +
                               std::to_string(width) + "と違う";
    note = note.empty() ? raggedNote : raggedNote + "。" + note;
  }
  out.added = {VerdictWord(j.verdict), Dashed(j.code), haveParts ? parts.WholeUtf8() : std::string(), note};
  if (options.split) {
    for (const std::string* p : {&parts.prefecture, &parts.municipality, &parts.town})
      out.added.push_back(haveParts ? Cp932ToUtf8(*p) : std::string());
    out.added.push_back(haveParts ? parts.rest : std::string());
  }
  for (auto& a : out.added) a = Inert(std::move(a));
  return out;
}

FillSummary ListFiller::Fill(TableReader& reader, TableWriter& writer, const FillOptions& options) {
  FillSummary summary;
  const auto& first = reader.Peek(2);
  if (first.empty() || (first.size() == 1 && first.front().IsBlank()))
    throw TableError(reader.Name(), 0, "holds no rows");
  if (options.columns.header && first.size() == 1) throw TableError(reader.Name(), 0, "holds only its header row");
  const TextEncoding encoding = reader.Encoding();
  const size_t width = options.columns.width;
  const std::vector<std::string> noResults(AddedColumnNames(options.split).size());
  TableRow row;
  bool header = options.columns.header;
  size_t done = 0;
  while (reader.Next(row)) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      summary.cancelled = true;
      return summary;
    }
    if (header) {
      writer.WriteRow(row, width, AddedColumnNames(options.split));
      header = false;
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
    writer.WriteRow(row, width, filled.added);
    if (options.progress && ++done % 256 == 0) options.progress(summary.rows, reader.Progress());
  }
  // Empty rows are no rows of data: a file of nothing else is refused, not
  // written again with nothing added.
  if (summary.rows == 0) throw TableError(reader.Name(), 0, "holds no rows of data (every row is empty)");
  if (options.progress) options.progress(summary.rows, 1.0);
  return summary;
}

}  // namespace brevanto::lists
