// Readings of the postal service's full files: imported from the archives
// the repository keeps, and searched the ways a person would type them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "postal/import/CsvRecords.h"
#include "postal/import/ImportSource.h"
#include "files/FileReading.h"
#include "postal/DataFingerprint.h"
#include "postal/Normalize.h"
#include "postal/reading/ReadingKeys.h"
#include "postal/reading/ReadingStore.h"
#include "postal/reading/ReadingsFile.h"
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
    Lines codes, readings, kanaKeys, romajiKeys;
  };
  static Records AreaRecords(const TempDir& dir) {
    const Lines data = FileLines(dir.Path(kAreaFileName));
    const size_t n = data.size() / 2;
    TReadings r;
    EXPECT_TRUE(r.Open(dir.Path(kAreaReadingsFileName), UINT64_MAX));
    EXPECT_TRUE(r.Check(FingerprintOf(ReadFileBytes(dir.Path(kAreaFileName))), n));
    EXPECT_TRUE(r.Load(TReadings::Written) && r.Load(TReadings::Kana) && r.Load(TReadings::Romaji));
    Records out;
    for (size_t i = 0; i < n; ++i) {
      out.codes.push_back(data[2 * i]);
      out.readings.push_back(r.Reading(i));
      out.kanaKeys.push_back(r.Key(TReadings::Kana, i));
      out.romajiKeys.push_back(r.Key(TReadings::Romaji, i));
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
  // Digits as ASCII (the UTF-8 edition writes them in full width).
  for (char16_t& c : out) {
    if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(c - u'０' + u'0');
    if ((c < 0x30A1 || c > 0x30FC) && (c < u'0' || c > u'9')) return u"";
  }
  return out;
}

std::u16string FullWidthDigits(std::u16string s) {
  for (auto& c : s)
    if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(c - u'0' + u'０');
  return s;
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
// the postal service writes it (long vowels unwritten, m before b, m and p),
// Kunrei-shiki (long vowels as the kana write them), or as typed into a
// keyboard's kana input (ン as nn, ー as its vowel again: paaku).
enum class Way { Postal, Kunrei, Keyboard };
std::string Romaji(const std::u16string& kana, Way way) {
  const bool hepburn = way != Way::Kunrei;
  static const std::map<char16_t, std::string> base = [] {
    const char16_t* k =
        u"アイウエオカキクケコガギグゲゴサシスセソザジズゼゾタチツテトダヂヅデドナニヌネノハヒフヘホバビブベボパピプペ"
        u"ポマミムメモヤユヨラリルレロワヲンヴヵヶヰヱ";
    const char* r[] = {"a",  "i",  "u",  "e",  "o",  "ka", "ki", "ku", "ke", "ko", "ga", "gi", "gu", "ge", "go",
                       "sa", "si", "su", "se", "so", "za", "zi", "zu", "ze", "zo", "ta", "ti", "tu", "te", "to",
                       "da", "zi", "zu", "de", "do", "na", "ni", "nu", "ne", "no", "ha", "hi", "hu", "he", "ho",
                       "ba", "bi", "bu", "be", "bo", "pa", "pi", "pu", "pe", "po", "ma", "mi", "mu", "me", "mo",
                       "ya", "yu", "yo", "ra", "ri", "ru", "re", "ro", "wa", "o",  "n",  "vu", "ka", "ke", "i", "e"};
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
    if (c == u'ー' && way == Way::Keyboard && !syllables.empty() && !syllables.back().empty()) {
      syllables.back() += syllables.back().back();
      continue;
    }
    if (c == u'ー' || c == u'・') continue;
    if (c >= u'0' && c <= u'9') {
      syllables.emplace_back(1, static_cast<char>(c));
      continue;
    }
    std::string s;
    if (c == u'ャ' || c == u'ュ' || c == u'ョ') {
      if (syllables.empty()) syllables.emplace_back("i");
      std::string& prev = syllables.back();
      prev.pop_back();  // the i of ki, si, ti, ...
      const char v = c == u'ャ' ? 'a' : c == u'ュ' ? 'u' : 'o';
      const std::string tail = prev.size() >= 2 ? prev.substr(prev.size() - 2) : prev;  // tch, ssh, jj too
      if (!(hepburn && (tail == "sh" || tail == "ch" || (!prev.empty() && prev.back() == 'j')))) prev += 'y';
      prev += v;
      continue;
    }
    if (c == u'ァ' || c == u'ィ' || c == u'ゥ' || c == u'ェ' || c == u'ォ') {
      // The loanword kana as Hepburn writes them, and Kunrei-shiki where
      // it has a spelling of its own (zye, sye, tye).
      if (syllables.empty()) syllables.emplace_back(" ");
      std::string& prev = syllables.back();
      const std::string v = base.at(static_cast<char16_t>(c + 1));
      if ((prev == "de" || prev == "te") && v == "i") prev = prev.substr(0, 1) + "i";
      else if (prev == "fu" || prev == "hu") prev = "f" + v;
      else if (prev == "u") prev = "w" + v;
      else if (prev == "vu") prev = "v" + v;
      else if ((prev == "ji" || prev == "zi") && v == "e") prev = hepburn ? "je" : "zye";
      else if ((prev == "shi" || prev == "si") && v == "e") prev = hepburn ? "she" : "sye";
      else if ((prev == "chi" || prev == "ti") && v == "e") prev = hepburn ? "che" : "tye";
      else if (prev == "tsu" || prev == "tu") prev = "ts" + v;
      else prev = prev.substr(0, prev.size() - 1) + v;
      continue;
    }
    const auto it = base.find(c);
    s = it != base.end() ? it->second : "?" + Cp932ToUtf8(Utf16ToCp932(std::u16string(1, c))) + "?";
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
    if (s == "n" && way == Way::Keyboard) {
      out += "nn";
      continue;
    }
    if (s == "n" && hepburn && !next.empty() && (next[0] == 'b' || next[0] == 'm' || next[0] == 'p')) s = "m";
    // Kunrei-shiki marks ん before a vowel or y; the postal service's
    // romaji (SHINYOKOHAMA) does not.
    if (s == "n" && !hepburn && !next.empty() && std::string("aiueoy").find(next[0]) != std::string::npos) s = "n'";
    const bool postal = way == Way::Postal;
    if (postal && !out.empty() && (s == "u" || s == "o") && out.back() == 'o') continue;  // long vowels unwritten
    if (postal && !out.empty() && s == "u" && out.back() == 'u') continue;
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

// Every distinct town reading, digits included, typed each way a person
// types it, finds its records: the key of the query as the search makes it
// stands in the key of a record of each of its codes. A sample goes through
// the whole search. The share found in each way is printed; the readings no
// way reaches are listed.
TEST_F(OfficialReadings, EveryTownReadingFindsItsRecordsAsTyped) {
  const auto towns = TownsByReading(*utf8Lines);
  EXPECT_GT(towns.size(), 80000u);
  const Records records = AreaRecords(*fromUtf8);
  std::multimap<std::string, size_t> byCode;
  for (size_t i = 0; i < records.codes.size(); ++i) byCode.emplace(records.codes[i], i);

  const char* const styles[] = {"hiragana, half-width digits", "hiragana, full-width digits", "half-width katakana",
                                "postal-style romaji", "Kunrei-shiki", "keyboard romaji"};
  constexpr size_t kStyles = sizeof styles / sizeof *styles;
  auto typed = [](const std::u16string& town, size_t style) {
    switch (style) {
      case 0: return Utf16ToCp932(Hiragana(town));
      case 1: return Utf16ToCp932(FullWidthDigits(Hiragana(town)));
      case 2: return HalfWidth(town);
      case 3: return Romaji(town, Way::Postal);
      case 4: return Romaji(town, Way::Kunrei);
      default: return Romaji(town, Way::Keyboard);
    }
  };
  // True when every code of the town has a record whose key holds the query's.
  auto reaches = [&](const std::string& query, const std::set<std::string>& codes) {
    const TReadingQuery rq = ReadingQueryOf(Normalize(query, NormalizeKind::Organization));
    if (rq.kind == TReadingQuery::None) return false;
    const Lines& keys = rq.kind == TReadingQuery::Kana ? records.kanaKeys : records.romajiKeys;
    for (const auto& code : codes) {
      bool found = false;
      for (auto [it, end] = byCode.equal_range(code); it != end && !found; ++it)
        for (const auto& key : rq.keys) found = found || keys[it->second].find(key) != std::string::npos;
      if (!found) return false;
    }
    return true;
  };

  size_t found[kStyles] = {}, withDigits = 0, checked = 0;
  std::vector<std::string> unreachable, missedByOne[kStyles];
  TqvKadrel store(fromUtf8->Path());
  store.SetSearchReadings(true);
  for (const auto& [town, codes] : towns) {
    withDigits += town.find_first_of(u"0123456789") != std::u16string::npos;
    bool any = false;
    for (size_t style = 0; style < kStyles; ++style) {
      const bool reached = reaches(typed(town, style), codes);
      found[style] += reached;
      any = any || reached;
      if (!reached && missedByOne[style].size() < 20) missedByOne[style].push_back(Cp932ToUtf8(typed(town, style)));
    }
    if (!any) unreachable.push_back(Cp932ToUtf8(Utf16ToCp932(town)));
    if (checked++ % 400 != 0) continue;
    for (size_t style = 0; style < kStyles; ++style) {
      const std::string query = typed(town, style);
      SCOPED_TRACE(Cp932ToUtf8(query));
      ASSERT_EQ(store.Search(query, SearchMode::Address, SearchScope::Area), SearchResult::Ok);
      std::set<std::string> codesFound;
      for (size_t i = 0; i < store.Results().Count(); ++i) codesFound.emplace(store.Results()[i].substr(0, 7));
      for (const auto& code : codes) EXPECT_TRUE(codesFound.count(code)) << code;
    }
  }
  std::printf("%zu distinct town readings, %zu of them with digits\n", towns.size(), withDigits);
  for (size_t style = 0; style < kStyles; ++style) {
    std::printf("  %-28s %zu found (%.3f%%)", styles[style], found[style], 100.0 * found[style] / towns.size());
    for (const auto& m : missedByOne[style]) std::printf(" %s", m.c_str());
    std::printf("\n");
  }
  std::printf("  reached by no way of typing: %zu", unreachable.size());
  for (const auto& u : unreachable) std::printf(" %s", u.c_str());
  std::printf("\n");
  EXPECT_GT(withDigits, 1900u);
  for (size_t style = 0; style < kStyles; ++style) {
    SCOPED_TRACE(styles[style]);
    EXPECT_EQ(found[style], towns.size());
  }
  EXPECT_EQ(unreachable, std::vector<std::string>{});
}

// The readings file keeps each place once: what Find answers from the
// town, the place and the seam between them is what a scan of every
// record's whole key answers, for pieces of keys that lie in the town, in
// the place, and across the seams.
TEST_F(OfficialReadings, FindAgreesWithEveryRecordsWholeKey) {
  const Records records = AreaRecords(*fromShiftJis);
  TReadings r;
  ASSERT_TRUE(r.Open(fromShiftJis->Path(kAreaReadingsFileName), UINT64_MAX));
  ASSERT_TRUE(r.Check(FingerprintOf(ReadFileBytes(fromShiftJis->Path(kAreaFileName))), records.codes.size()));
  ASSERT_TRUE(r.Load(TReadings::Kana) && r.Load(TReadings::Romaji));
  size_t compared = 0;
  for (size_t i = 0; i < records.codes.size(); i += 1999) {
    for (const auto kind : {TReadings::Kana, TReadings::Romaji}) {
      const Lines& keys = kind == TReadings::Kana ? records.kanaKeys : records.romajiKeys;
      const std::string& whole = keys[i];
      for (size_t from = 0; from + 3 <= whole.size(); from += 3) {
        const std::string piece = whole.substr(from, 6);
        std::vector<uint32_t> found, expected;
        r.Find(kind, {piece}, found);
        for (size_t j = 0; j < keys.size(); ++j)
          if (keys[j].find(piece) != std::string::npos) expected.push_back(static_cast<uint32_t>(j));
        ASSERT_EQ(found, expected) << "record " << i << " piece at " << from;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000u);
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
