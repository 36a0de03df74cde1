// Readings of the postal service's full files: imported from the archives
// the repository keeps, and searched the ways a person would type them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "postal/import/CsvRecords.h"
#include "postal/import/ImportSource.h"
#include "postal/reading/ReadingKeys.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/DataFileLines.h"
#include "text/KanaFold.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// One folder imported from KEN_ALL.CSV and JIGYOSYO.CSV, one from the UTF-8
// edition, shared by the tests: an import of the whole country takes a while.
class OfficialReadings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string csv = Env("BREVANTO_OFFICIAL_CSV");
    const std::string utf8 = Env("BREVANTO_UTF8_ARCHIVE");
    if (csv.empty() || !FileFound(csv + "/KEN_ALL.CSV") || !FileFound(utf8)) return;
    fromShiftJis = new TempDir;
    fromUtf8 = new TempDir;
    TqvKadrel(fromShiftJis->Path()).Import(csv + "/KEN_ALL.CSV", csv + "/JIGYOSYO.CSV");
    TqvKadrel(fromUtf8->Path()).Import(utf8, "");
    utf8Lines = new cp932::TStringList;
    SplitCsvLines(ReadImportSource(utf8).Text, utf8, *utf8Lines);
  }
  static void TearDownTestSuite() {
    delete fromShiftJis;
    delete fromUtf8;
    delete utf8Lines;
  }
  void SetUp() override {
    if (!fromShiftJis)
      FAIL() << "the official KEN_ALL.CSV, JIGYOSYO.CSV and utf_ken_all.zip are not there: the repository keeps "
                "their archives in data/postal";
  }

  // Record i's code and reading, of a folder's area set.
  struct Records {
    Lines codes, readings, kanaKeys;
  };
  static Records AreaRecords(const TempDir& dir) {
    const Lines data = FileLines(dir.Path(kAreaFileName));
    const Lines r = FileLines(dir.Path(kAreaReadingsFileName));
    Records out;
    const size_t n = data.size() / 2;
    EXPECT_EQ(r.size(), 3 * n);
    for (size_t i = 0; i < n && 3 * n == r.size(); ++i) {
      out.codes.push_back(data[2 * i]);
      out.readings.push_back(r[i]);
      out.kanaKeys.push_back(r[n + i]);
    }
    return out;
  }

  static TempDir* fromShiftJis;
  static TempDir* fromUtf8;
  static cp932::TStringList* utf8Lines;
};

TempDir* OfficialReadings::fromShiftJis = nullptr;
TempDir* OfficialReadings::fromUtf8 = nullptr;
cp932::TStringList* OfficialReadings::utf8Lines = nullptr;

// A town reading of the UTF-8 edition without its bracketed notes; "" for
// a placeholder or a reading with anything but kana in it.
std::u16string NoteFree(std::string_view reading) {
  std::u16string out;
  int depth = 0;
  for (const char16_t c : Cp932ToUtf16(reading)) {
    if (c == u'（' || c == u'(') ++depth;
    else if ((c == u'）' || c == u')') && depth > 0) --depth;
    else if (depth == 0) out.push_back(c);
  }
  return out;
}

std::u16string PlainTown(std::string_view reading) {
  std::u16string out;
  int depth = 0;
  for (const char16_t c : Cp932ToUtf16(reading)) {
    if (c == u'（' || c == u'(') ++depth;
    else if ((c == u'）' || c == u')') && depth > 0) --depth;
    else if (depth == 0) out.push_back(c);
  }
  if (out == u"イカニケイサイガナイバアイ" ||
      (out.size() > 13 && out.compare(out.size() - 13, 13, u"ノツギニバンチガクルバアイ") == 0))
    return u"";
  for (const char16_t c : out)
    if (c < 0x30A1 || c > 0x30FC) return u"";
  return out;
}

// ヴ, ヵ and ヶ stay: CP932 has no hiragana for them.
std::u16string Hiragana(std::u16string s) {
  for (auto& c : s)
    if (c >= 0x30A1 && c <= 0x30F3) c = static_cast<char16_t>(c - 0x60);
  return s;
}

std::string HalfWidth(const std::u16string& s) {
  // Through the kana the CP932 conversion holds in half width: each
  // full-width katakana has one, voiced ones as two.
  static const std::u16string full =
      u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワ"
      u"ン";
  std::u16string out;
  for (char16_t c : s) {
    char16_t mark = 0;
    if (c == u'ヴ') c = u'ウ', mark = 0xFF9E;
    else if (full.find(c) == std::u16string::npos && full.find(static_cast<char16_t>(c - 1)) != std::u16string::npos)
      c = static_cast<char16_t>(c - 1), mark = 0xFF9E;
    else if (full.find(c) == std::u16string::npos && full.find(static_cast<char16_t>(c - 2)) != std::u16string::npos)
      c = static_cast<char16_t>(c - 2), mark = 0xFF9F;
    const size_t at = full.find(c);
    out.push_back(at == std::u16string::npos ? c : static_cast<char16_t>(0xFF66 + at));
    if (mark) out.push_back(mark);
  }
  return Utf16ToCp932(out);
}

// Katakana in romaji, written independently of the store's key: Hepburn as
// the postal service writes it (long vowels unwritten, m before b, m and p)
// or Kunrei-shiki (long vowels as the kana write them).
std::string Romaji(const std::u16string& kana, bool hepburn) {
  static const std::map<char16_t, std::string> base = [] {
    const char16_t* k =
        u"アイウエオカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノハヒフヘホバビブベボパピプペ"
        u"ポマミムメモヤユヨラリルレロワヲンヴ";
    const char* r[] = {"a",  "i",  "u",  "e",  "o",  "ka", "ki", "ku", "ke", "ko", "ga", "gi", "gu", "ge", "go",
                       "sa", "si", "su", "se", "so", "za", "zi", "zu", "ze", "zo", "ta", "ti", "tu", "te", "to",
                       "da", "zi", "zu", "de", "do", "na", "ni", "nu", "ne", "no", "ha", "hi", "hu", "he", "ho",
                       "ba", "bi", "bu", "be", "bo", "pa", "pi", "pu", "pe", "po", "ma", "mi", "mu", "me", "mo",
                       "ya", "yu", "yo", "ra", "ri", "ru", "re", "ro", "wa", "o",  "n",  "vu"};
    std::map<char16_t, std::string> m;
    for (size_t i = 0; k[i]; ++i) m[k[i]] = r[i];
    return m;
  }();
  std::vector<std::string> syllables;
  bool doubleNext = false;
  for (const char16_t c : kana) {
    if (c == u'ッ') {
      doubleNext = true;
      continue;
    }
    if (c == u'ー') continue;
    std::string s;
    if (c == u'ャ' || c == u'ュ' || c == u'ョ') {
      std::string& prev = syllables.back();
      prev.pop_back();  // the i of ki, si, ti, ...
      const char v = c == u'ャ' ? 'a' : c == u'ュ' ? 'u' : 'o';
      if (hepburn && (prev == "s" || prev == "t" || prev == "z")) prev = prev == "s" ? "sh" : prev == "t" ? "ch" : "j";
      else prev += 'y';
      prev += v;
      continue;
    }
    if (c == u'ァ' || c == u'ィ' || c == u'ゥ' || c == u'ェ' || c == u'ォ') {
      syllables.back().pop_back();
      syllables.back() += base.at(static_cast<char16_t>(c + 1));
      continue;
    }
    s = base.at(c);
    if (hepburn) {
      if (s == "si") s = "shi";
      else if (s == "ti") s = "chi";
      else if (s == "tu") s = "tsu";
      else if (s == "hu") s = "fu";
      else if (s == "zi") s = "ji";
    }
    if (doubleNext) s = (hepburn && s.rfind("ch", 0) == 0 ? "t" : s.substr(0, 1)) + s;
    doubleNext = false;
    syllables.push_back(s);
  }
  std::string out;
  for (size_t i = 0; i < syllables.size(); ++i) {
    std::string s = syllables[i];
    const std::string next = i + 1 < syllables.size() ? syllables[i + 1] : "";
    if (s == "n" && hepburn && !next.empty() && (next[0] == 'b' || next[0] == 'm' || next[0] == 'p')) s = "m";
    if (s == "n" && !next.empty() && std::string("aiueoy").find(next[0]) != std::string::npos) s = "n'";
    if (hepburn && !out.empty() && (s == "u" || s == "o") && out.back() == 'o') continue;  // long vowels unwritten
    if (hepburn && !out.empty() && s == "u" && out.back() == 'u') continue;
    out += s;
  }
  return out;
}

// The codes of the UTF-8 edition's records, by plain town reading.
std::map<std::u16string, std::set<std::string>> TownsByReading(const cp932::TStringList& lines) {
  std::map<std::u16string, std::set<std::string>> out;
  cp932::TStringList list;
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view f[kAreaFieldsNeeded];
    if (ReadFields(lines[i], f, kAreaFieldsNeeded, list) < static_cast<int>(kAreaFieldsNeeded)) continue;
    const std::u16string town = PlainTown(f[5]);
    if (!town.empty()) out[town].insert(std::string(f[2]));
  }
  return out;
}

}  // namespace

// Every distinct town reading, typed in hiragana, finds its records: its
// kana key stands in the key of a record of each of its codes. A sample
// goes through the whole search, typed also in half-width katakana, in
// Hepburn as the postal service writes it and in Kunrei-shiki.
TEST_F(OfficialReadings, EveryTownReadingFindsItsRecords) {
  const auto towns = TownsByReading(*utf8Lines);
  EXPECT_GT(towns.size(), 78000u);  // those that digits leave typable in kana
  const Records records = AreaRecords(*fromUtf8);
  std::multimap<std::string, size_t> byCode;
  for (size_t i = 0; i < records.codes.size(); ++i) byCode.emplace(records.codes[i], i);

  size_t checked = 0;
  TqvKadrel store(fromUtf8->Path());
  store.SetSearchReadings(true);
  for (const auto& [town, codes] : towns) {
    const std::string key = PackedKanaKey(Utf16ToCp932(Hiragana(town)));
    for (const auto& code : codes) {
      bool found = false;
      for (auto [it, end] = byCode.equal_range(code); it != end && !found; ++it)
        found = records.kanaKeys[it->second].find(key) != std::string::npos;
      ASSERT_TRUE(found) << Cp932ToUtf8(Utf16ToCp932(town)) << " " << code;
    }
    if (checked++ % 400 != 0) continue;
    const std::string typed[] = {Utf16ToCp932(Hiragana(town)), HalfWidth(town), Romaji(town, true),
                                 Romaji(town, false)};
    for (const auto& query : typed) {
      SCOPED_TRACE(Cp932ToUtf8(query));
      ASSERT_EQ(store.Search(query, SearchMode::Address, SearchScope::Area), SearchResult::Ok);
      std::set<std::string> found;
      for (size_t i = 0; i < store.Results().Count(); ++i) found.emplace(store.Results()[i].substr(0, 7));
      for (const auto& code : codes) EXPECT_TRUE(found.count(code)) << code;
    }
  }
  EXPECT_EQ(checked, towns.size());
}

// The readings of the town names KEN_ALL.CSV cuts over several lines are
// whole: every record imported from it has a reading that the UTF-8
// edition gives a record of the same code.
TEST_F(OfficialReadings, CutNamesReadAsInTheUtf8Edition) {
  const Records sj = AreaRecords(*fromShiftJis);
  const Records u8 = AreaRecords(*fromUtf8);
  ASSERT_EQ(sj.codes.size(), 124825u);
  ASSERT_EQ(u8.codes.size(), 124511u);
  std::map<std::string, std::set<std::string>> readings;
  for (size_t i = 0; i < u8.codes.size(); ++i) readings[u8.codes[i]].insert(u8.readings[i]);
  for (size_t i = 0; i < sj.codes.size(); ++i)
    ASSERT_TRUE(readings[sj.codes[i]].count(sj.readings[i])) << sj.codes[i] << " " << Cp932ToUtf8(sj.readings[i]);
}

TEST_F(OfficialReadings, OrganizationsAndWhatIsNotSearchable) {
  TqvKadrel store(fromShiftJis->Path());
  store.SetSearchReadings(true);
  // Every organization whose reading holds ﾎﾂｶｲﾄﾞｳ.
  const Lines csv = FileLines(Env("BREVANTO_OFFICIAL_CSV") + "/JIGYOSYO.CSV");
  std::multiset<std::string> hokkaido;
  for (const auto& line : csv) {
    std::string_view f[kOrgFieldsNeeded];
    cp932::TStringList list;
    if (ReadFields(line, f, kOrgFieldsNeeded, list) == static_cast<int>(kOrgFieldsNeeded) &&
        f[1].find(J("ﾎﾂｶｲﾄﾞｳ")) != std::string_view::npos)
      hokkaido.insert(std::string(f[7]));
  }
  EXPECT_EQ(hokkaido.size(), 280u);
  ASSERT_EQ(store.Search(J("ほっかいどう"), SearchMode::Organization, SearchScope::Organization), SearchResult::Ok);
  std::multiset<std::string> found;
  for (size_t i = 0; i < store.Results().Count(); ++i) found.emplace(store.Results()[i].substr(0, 7));
  for (const auto& code : hokkaido) EXPECT_TRUE(found.count(code)) << code;

  // Placeholders and notes: nothing is found by them. A record that ちかい
  // finds has チカイ in its reading outside the notes.
  ASSERT_EQ(store.Search(J("いかにけいさい"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
  EXPECT_EQ(store.Results().Count(), 0u);
  ASSERT_EQ(store.Search(J("ちかい"), SearchMode::Address, SearchScope::Area), SearchResult::Ok);
  std::set<std::string> plain;  // codes whose reading outside the notes holds チカイ
  cp932::TStringList list;
  for (size_t i = 0; i < utf8Lines->Count(); ++i) {
    std::string_view f[kAreaFieldsNeeded];
    if (ReadFields((*utf8Lines)[i], f, kAreaFieldsNeeded, list) < static_cast<int>(kAreaFieldsNeeded)) continue;
    const std::string reading = std::string(f[3]) + std::string(f[4]) + Utf16ToCp932(NoteFree(f[5]));
    if (cp932::FoldKana(reading).find(J("チカイ")) != std::string::npos) plain.insert(std::string(f[2]));
  }
  EXPECT_FALSE(plain.empty());
  for (size_t i = 0; i < store.Results().Count(); ++i)
    EXPECT_TRUE(plain.count(std::string(store.Results()[i].substr(0, 7)))) << Cp932ToUtf8(store.Results()[i]);
}
