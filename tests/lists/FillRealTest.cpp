// brevanto-cli fill at the scale of a real list: every organisation of the
// postal service's JIGYOSYO.CSV (kind 0: not a post-office box) as a
// customer list with a header, fields that need quoting, 5% of the codes
// altered, 5% left out, and rows with a code and no address; against the
// whole country's data imported from the archives kept in the repository.
// The same list as CP932 CSV, UTF-8 CSV, TSV and a workbook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "tests/TempDir.h"
#include "tests/cli/RunProgram.h"
#include "tests/lists/ListFixtures.h"
#include "tests/postal/ExpectedTowns.h"
#include "text/Cp932.h"

extern char** environ;

namespace {

std::string OfficialCsv() {
  const char* dir = std::getenv("BREVANTO_OFFICIAL_CSV");
  return dir ? dir : "";
}

// A CP932 table read whole, its fields in UTF-8.
Table ReadCp932Csv(const std::string& path) {
  Table rows = ReadTable(path);
  for (auto& r : rows)
    for (auto& f : r) f = brevanto::Cp932ToUtf8(f);
  return rows;
}

struct Organisation {
  std::string name, address;
  // What the address gives on its own: its codes (the likeliest first,
  // each once) and whether they decide one code.
  std::vector<std::string> codes;
  bool decided = false;
  // The codes of the town KEN_ALL.CSV gives the address by the tests' own
  // rules (tests/postal/ExpectedTowns.h), not by the address reader.
  std::vector<std::string> townCodes;
};

// Kind: how the list gives the code.
enum class Given { Kept, Altered, LeftOut, CodeOnly };

struct ListRow {
  std::vector<std::string> fields;  // 名称, 郵便番号, 住所, メモ
  Given given;
  const Organisation* org;
};

// The rows' codes are the ones the address reader finds for each
// organisation's address as published (how well it finds them over the
// whole country is the address tests' measure); what this test checks is
// what filling makes of them: each verdict, each result code, every field
// kept.
class FillReal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string csv = OfficialCsv();
    if (csv.empty() || brevanto::ReadFileBytes(csv + "/KEN_ALL.CSV").empty()) return;
    data_ = std::make_unique<TempDir>();
    brevanto::TqvKadrel::ImportInto(data_->Path(), csv + "/KEN_ALL.CSV", csv + "/JIGYOSYO.CSV", {});
    const brevanto::TqvKadrel store(data_->Path());
    const std::vector<expected_towns::KenRecord> ken = expected_towns::ReadKenAll(csv + "/KEN_ALL.CSV");
    const expected_towns::ExpectedTowns towns(ken);
    for (const auto& f : ReadCp932Csv(csv + "/JIGYOSYO.CSV")) {
      if (f.size() < 11 || f[10] != "0") continue;
      Organisation org{f[2], f[3] + f[4] + f[5] + f[6], {}, false, {}};
      for (const std::string& line : towns.Of(f[3], f[4], f[5], f[6]).lines) org.townCodes.push_back(line.substr(0, 7));
      const brevanto::AddressAnswer a = store.ResolveAddress(brevanto::Utf8ToCp932(org.address));
      for (uint32_t r : a.records) {
        const std::string code(store.AddressReader().Index().Code(r));
        if (std::find(org.codes.begin(), org.codes.end(), code) == org.codes.end()) org.codes.push_back(code);
      }
      // One code decides, unless the reader found a name that is no town
      // (or no town at all): then even one code is the person's to check.
      const bool vague = a.reason == brevanto::AddressAnswer::Reason::UnknownTown ||
                         a.reason == brevanto::AddressAnswer::Reason::NoTown;
      org.decided = a.kind == brevanto::AddressAnswer::Kind::Exact || (org.codes.size() == 1 && !vague);
      orgs_.push_back(std::move(org));
    }
  }
  static void TearDownTestSuite() { data_.reset(); }
  void SetUp() override {
    if (!data_)
      FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there: the repository keeps their archives in "
                "data/postal (or configure with -DBREVANTO_OFFICIAL_DATA=their folder)";
  }

  // The list: every twentieth code altered, every twentieth left out, a
  // code-only row after every fiftieth; notes with commas, quotes and
  // line breaks.
  static std::vector<ListRow> List() {
    std::vector<ListRow> rows;
    for (size_t i = 0; i < orgs_.size(); ++i) {
      const Organisation& o = orgs_[i];
      if (o.codes.empty()) continue;
      std::string code = o.codes[0];
      Given given = i % 20 == 3 ? Given::Altered : i % 20 == 7 ? Given::LeftOut : Given::Kept;
      if (given == Given::Altered) {
        // A mistyped last digit: a code that is none of the address's.
        for (char d = '0'; d <= '9'; ++d) {
          std::string other = code;
          other[6] = d;
          if (std::find(o.codes.begin(), o.codes.end(), other) == o.codes.end()) {
            code = other;
            break;
          }
        }
      }
      std::string memo = i % 7 == 0 ? "請求書, 納品書" : i % 11 == 0 ? "担当 \"山田\" 様" : i % 13 == 0 ? "1行目\r\n2行目" : "";
      rows.push_back({{o.name, given == Given::LeftOut ? "" : code.substr(0, 3) + "-" + code.substr(3), o.address, memo}, given, &o});
      if (i % 50 == 0) rows.push_back({{o.name, code, "", ""}, Given::CodeOnly, &o});
    }
    return rows;
  }

  static Outcome Fill(const std::vector<std::string>& args, const TempDir& scratch) {
    std::vector<std::string> all{"fill", "--data", data_->Path()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(BREVANTO_CLI, all, scratch, environ);
  }

  static std::unique_ptr<TempDir> data_;
  static std::vector<Organisation> orgs_;
};

std::unique_ptr<TempDir> FillReal::data_;
std::vector<Organisation> FillReal::orgs_;

const std::vector<std::string> kHeader = {"名称", "郵便番号", "住所", "メモ"};

std::string Digits(const std::string& dashed) {
  std::string d;
  for (char c : dashed)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

TEST_F(FillReal, EveryOrganisationOfTheCountryComesBackJudgedInEachFormat) {
  const std::vector<ListRow> list = List();
  ASSERT_GT(list.size(), 20000u);
  Table utf8{kHeader};
  for (const auto& r : list) utf8.push_back(r.fields);
  Table cp932 = utf8;
  for (auto& r : cp932)
    for (auto& f : r) f = brevanto::Utf8ToCp932(f);

  TempDir files, scratch;
  files.Write("list.csv", CsvText(cp932));
  const Outcome o = Fill({files.Path("list.csv")}, scratch);
  ASSERT_EQ(o.status, 3) << o.err;  // altered codes need a person
  std::cout << "[ measure  ] " << o.err;
  const std::string outBytes = brevanto::ReadFileBytes(files.Path("list_郵便番号.csv"));
  ASSERT_NE(outBytes.substr(0, 3), "\xEF\xBB\xBF") << "CP932 in, CP932 out";
  Table out = ReadTable(files.Path("list_郵便番号.csv"));
  ASSERT_EQ(out.size(), cp932.size());

  size_t undecided = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& row = out[i + 1];
    ASSERT_EQ(row.size(), 8u) << "row " << i + 1;
    ASSERT_EQ(std::vector<std::string>(row.begin(), row.begin() + 4), cp932[i + 1]) << "row " << i + 1 << " unchanged";
    const ListRow& l = list[i];
    const Organisation& org = *l.org;
    SCOPED_TRACE(l.fields[2] + " " + l.fields[1]);
    const std::string verdict = brevanto::Cp932ToUtf8(row[4]);
    const std::string code = Digits(row[5]);
    undecided += !org.decided && l.given != Given::CodeOnly;
    switch (l.given) {
      case Given::Kept:
        EXPECT_EQ(verdict, "一致");
        EXPECT_EQ(code, org.codes[0]);
        break;
      case Given::Altered:
        EXPECT_EQ(verdict, org.decided ? "不一致" : "候補");
        EXPECT_EQ(code, org.codes[0]) << "the organisation's own town code";
        break;
      case Given::LeftOut:
        EXPECT_EQ(verdict, org.decided ? "確定" : "候補");
        EXPECT_EQ(code, org.codes[0]);
        break;
      case Given::CodeOnly:
        EXPECT_EQ(verdict, "住所を補完");
        EXPECT_EQ(code, Digits(l.fields[1]));
        EXPECT_NE(row[6], "");
        break;
    }
    if (HasFailure()) return;
  }
  std::cout << "[ measure  ] " << orgs_.size() << " organisations, " << list.size() << " rows; " << undecided
            << " rows whose address fits several codes\n";

  // Against the town KEN_ALL.CSV gives each address by the tests' own
  // rules: the code written is that town's for nearly every row, and a
  // wrong one is almost never written as the address's own (一致, 確定,
  // 不一致), where nobody is told to look.
  size_t withAddress = 0, right = 0, wrongDecided = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const ListRow& l = list[i];
    if (l.given == Given::CodeOnly) continue;
    ++withAddress;
    const std::string verdict = brevanto::Cp932ToUtf8(out[i + 1][4]);
    const std::string code = Digits(out[i + 1][5]);
    const auto& towns = l.org->townCodes;
    if (std::find(towns.begin(), towns.end(), code) != towns.end()) ++right;
    // 一致 where the address fits several codes says only that the code
    // given is one of them, and this list gives the reader's first.
    else if (verdict == "確定" || verdict == "不一致" || (verdict == "一致" && l.org->decided)) ++wrongDecided;
  }
  const double rightPercent = 100.0 * static_cast<double>(right) / static_cast<double>(withAddress);
  const double wrongPercent = 100.0 * static_cast<double>(wrongDecided) / static_cast<double>(withAddress);
  std::cout << "[ measure  ] against KEN_ALL.CSV: " << right << " of " << withAddress << " rows (" << rightPercent
            << "%) get their town's code; " << wrongDecided << " (" << wrongPercent << "%) a wrong one as decided\n";
  EXPECT_GE(rightPercent, 99.5);
  EXPECT_LE(wrongPercent, 0.1);

  // The same list in the other formats: the same rows back, judged alike.
  auto judged = [](const Table& t, size_t from) {
    Table j;
    for (const auto& r : t) j.push_back(std::vector<std::string>(r.begin() + from, r.end()));
    return j;
  };
  Table expected = judged(out, 4);
  for (auto& r : expected)
    for (auto& f : r) f = brevanto::Cp932ToUtf8(f);
  const struct {
    const char* name;
    const char* input;
    const char* output;
  } formats[] = {{"UTF-8 with a byte-order mark", "list8.csv", "list8_郵便番号.csv"},
                 {"TSV", "list.tsv", "list_郵便番号.tsv"},
                 {"workbook", "list.xlsx", "list_郵便番号.xlsx"}};
  files.Write("list8.csv", "\xEF\xBB\xBF" + CsvText(utf8));
  files.Write("list.tsv", CsvText(utf8, '\t'));
  WriteWorkbook(files.Path("list.xlsx"), utf8);
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    const Outcome fo = Fill({files.Path(f.input)}, scratch);
    EXPECT_EQ(fo.status, 3) << fo.err;
    const Table back = ReadTable(files.Path(f.output));
    ASSERT_EQ(back.size(), utf8.size());
    size_t differing = 0;
    for (size_t i = 0; i < back.size(); ++i) {
      std::vector<std::string> own(back[i].begin(), back[i].begin() + 4);
      std::vector<std::string> added(back[i].begin() + 4, back[i].end());
      // A sheet leaves out empty cells at the end of a row.
      own.resize(4);
      added.resize(expected[i].size());
      ASSERT_EQ(own, utf8[i]) << "row " << i;
      differing += added != expected[i];
    }
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace
