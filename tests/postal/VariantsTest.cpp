// Search by spelling variants, and postal codes as people write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "postal/Kadrel.h"
#include "postal/Variants.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/NaiveSearch.h"
#include "tests/postal/StoreNames.h"
#include "text/Cp932.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Splits a class's member bytes into two-byte codes, taking two bytes at a time from the start.
// For example, four bytes give two codes. An odd length would leave a single byte as the last
// entry.
Lines Members(const VariantClass& c) {
  Lines m;
  for (size_t i = 0; i < c.members.size(); i += 2) m.emplace_back(c.members.substr(i, 2));
  return m;
}

}  // namespace

// Each class's bytes are the characters it says, and a kanji that CP932
// holds twice is there with both codes.
TEST(VariantTable, MembersAreTheirCharactersWithEveryCode) {
  // Maps each member code to the shown text of its class. An emplace that returns false means the
  // code already belongs to an earlier class, and that failure is reported.
  std::map<std::string, std::string> classOfCode;
  for (const VariantClass& c : VariantClasses()) {
    SCOPED_TRACE(std::string(c.shown));
    std::string shown(c.shown);
    // The shown text may hold blanks between its characters. Dropping them lets it equal the
    // member bytes converted to UTF-8, which have no blanks.
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    EXPECT_EQ(Cp932ToUtf8(c.members), shown);
    for (const std::string& m : Members(c))
      EXPECT_TRUE(classOfCode.emplace(m, std::string(c.shown)).second) << "in two classes: " << Cp932ToUtf8(m);
  }
  // Every two-byte code that reads as a member is a member itself.
  std::map<std::string, std::string> memberChars;
  // Re-keys the members by their UTF-8 character, so that any other CP932 code reading as the same
  // character can be looked up. When twin codes share a character, the later one's class name
  // wins, and that name is used only in the message.
  for (const auto& [code, shown] : classOfCode) memberChars[Cp932ToUtf8(code)] = shown;
  // Tries every pair of a lead byte that IsLeadByte accepts (0x81 to 0xFC) and a trail byte from
  // 0x40 to 0xFC. A pair is checked only when it decodes to a member's character. So a kanji
  // listed under just one of its two codes fails here.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const auto it = memberChars.find(Cp932ToUtf8(code));
      if (it == memberChars.end()) continue;
      EXPECT_EQ(classOfCode.count(code), 1u)
          << "code " << std::hex << lead << ' ' << trail << " of class " << it->second << " is missing";
    }
  }
}

TEST(FoldVariants, CharacterByCharacterFromTheStart) {
  // Each row gives a CP932 input and the FoldVariants output it must give. The scan goes character
  // by character from the first byte. In "\x81\x83\x50", 81 83 is one character, so the following
  // 83 50 is never read as ケ. In "P\x83\x50", P takes one byte, so 83 50 is ケ and becomes 83 96.
  struct Row {
    const char* name;
    std::string in, out;
  } rows[] = {
      {"members fold to the first", J("ケが茅ヶ崎沢ノ"), J("ヶヶ茅ヶ") + "\xFA\xB1" + J("澤の")},
      {"the first stays", J("ヶの"), J("ヶの")},
      {"twin codes fold alike", "\xEE\xE0\xFB\xFC\x8D\x82", "\xFB\xFC\xFB\xFC\xFB\xFC"},
      {"outside every class", J("埼玉かクｹ之x"), J("埼玉かクｹのx")},
      {"a trail byte and the next byte are no member", "\x81\x83\x50", "\x81\x83\x50"},
      {"after a single byte, a member", "P\x83\x50", "P\x83\x96"},
      {"a lone lead byte at the end", "\x83\x50\x83", "\x83\x96\x83"},
      {"empty", "", ""},
  };
  // Every row is checked and labelled by name, so one wrong row does not hide the others.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FoldVariants(r.in), r.out);
  }
}

namespace {

// Writes the area and organization files into a fresh temporary folder and opens a store over it.
// Open must run before Found, because store stays null until then.
class VariantSearchTest : public ::testing::Test {
 protected:
  // Area lines are given as code and address pairs; org lines follow the same pattern with a name
  // after the address. Both files are always written, so an empty org list still gives an empty
  // KadrelO.txt. Each call replaces the store.
  void Open(const Lines& area, const Lines& org = {}) {
    dir.Write("KadrelA.txt", CrLf(area));
    dir.Write("KadrelO.txt", CrLf(org));
    store = std::make_unique<TqvKadrel>(dir.Path());
  }
  // Found expects Ok without stopping the test, so after a failed search it returns whatever
  // Results then holds. Matching defaults to Variants.
  Lines Found(const std::string& query, SearchMode mode, SearchScope scope,
              SearchMatching m = SearchMatching::Variants) {
    EXPECT_EQ(store->Search(query, mode, scope, m), SearchResult::Ok);
    return store->Results().ToVector();
  }
  TempDir dir;
  std::unique_ptr<TqvKadrel> store;
};

}  // namespace

// For every class, a record holding one member is found by a query holding
// any member, and by an exact search only through its own.
TEST_F(VariantSearchTest, EveryMemberFindsEveryOther) {
  // Builds one record for each member of each class. Codes run 1000000, 1000001 and so on in
  // visiting order, so codes are unique and each expected list is in code order.
  Lines area;
  std::vector<std::pair<std::string, std::string>> lines;  // member, result line
  for (const VariantClass& c : VariantClasses())
    for (const std::string& m : Members(c)) {
      const std::string code = std::to_string(1000000 + lines.size());
      const std::string address = J("東京都") + m + J("町");
      area.insert(area.end(), {code, address});
      // Keeps the member beside the line Results is expected to give for it: code, a blank, then
      // the address.
      lines.emplace_back(m, code + " " + address);
    }
  Open(area);
  for (const VariantClass& c : VariantClasses()) {
    const Lines members = Members(c);
    Lines classLines;
    // Collects, in record order, every line whose member lies in this class. A variant search by
    // any member of the class must return exactly these lines.
    for (const auto& [m, line] : lines)
      if (std::find(members.begin(), members.end(), m) != members.end()) classLines.push_back(line);
    for (const std::string& q : Members(c)) {
      SCOPED_TRACE(Cp932ToUtf8(q) + " of " + std::string(c.shown));
      // The query sits inside each address and differs from it only in the member. So a record is
      // found exactly when its member folds with q.
      EXPECT_EQ(Found(J("都") + q + J("町"), SearchMode::Address, SearchScope::Area), classLines);
      // With Exact matching, only records holding q itself match. The first test shows each code
      // is in one class, so own has one line.
      Lines own;
      for (const auto& [m, line] : lines)
        if (m == q) own.push_back(line);
      EXPECT_EQ(Found(J("都") + q + J("町"), SearchMode::Address, SearchScope::Area, SearchMatching::Exact), own);
    }
  }
}

// Area data are code and address pairs. Org data are code, address and name triples, and an org
// result line shows the address and the name parted by a blank.
TEST_F(VariantSearchTest, ResultsAsStoredInTheirOrder) {
  Open(
      {"2530001", J("神奈川県茅ヶ崎市赤羽根"), "2530041", J("神奈川県茅ヶ崎市茅ヶ崎"), "1000013",
       J("東京都千代田区霞が関"), "1540012", J("東京都世田谷区駒沢"), "3370001", J("埼玉県さいたま市見沼区大字丸ケ崎")},
      {"1540011", J("東京都世田谷区上馬4丁目"), J("駒澤大学"), "1000005", J("東京都千代田区丸の内"), J("(株)之ノ")});
  const std::string chigasaki1 = "2530001 " + J("神奈川県茅ヶ崎市赤羽根");
  const std::string chigasaki2 = "2530041 " + J("神奈川県茅ヶ崎市茅ヶ崎");
  // Each row is a query with its mode and scope, and the result lines it must give in the store's
  // order.
  struct Row {
    const char* name;
    std::string query;
    SearchMode mode;
    SearchScope scope;
    Lines want;
  } rows[] = {
      {"ケ for ヶ, in code order", J("茅ケ崎"), SearchMode::Address, SearchScope::Both, {chigasaki1, chigasaki2}},
      {"ヶ for が", J("霞ヶ関"), SearchMode::All, SearchScope::Both, {"1000013 " + J("東京都千代田区霞が関")}},
      {"沢 finds 澤 and 沢 in both sets",
       J("駒沢"),
       SearchMode::All,
       SearchScope::Both,
       {"1540011 " + J("東京都世田谷区上馬4丁目 駒澤大学"), "1540012 " + J("東京都世田谷区駒沢")}},
      {"org mode folds the name",
       J("のの"),
       SearchMode::Organization,
       SearchScope::Both,
       {"1000005 " + J("東京都千代田区丸の内 (株)之ノ")}},
      {"a query spanning address, space and name",
       J("内 (株)の"),
       SearchMode::All,
       SearchScope::Organization,
       {"1000005 " + J("東京都千代田区丸の内 (株)之ノ")}},
      {"normalised before folding",
       J("株式会社之"),
       SearchMode::Organization,
       SearchScope::Organization,
       {"1000005 " + J("東京都千代田区丸の内 (株)之ノ")}},
      {"か is no variant of が", J("霞か関"), SearchMode::All, SearchScope::Both, {}},
      {"埼 is no variant of 崎", J("茅ヶ埼"), SearchMode::All, SearchScope::Both, {}},
      {"ヶ after 丸 in the data, ケ in the query",
       J("丸ケ﨑"),
       SearchMode::Address,
       SearchScope::Area,
       {"3370001 " + J("埼玉県さいたま市見沼区大字丸ケ崎")}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Found(r.query, r.mode, r.scope), r.want);
  }
}

// A lead byte followed by the trail byte of a member, and the member's
// trail byte with what follows, are never read as that member.
TEST_F(VariantSearchTest, NoMatchAcrossACharacterBoundary) {
  // 81 83 "＜", then 50 "P": bytes 83 50 are ケ's. 82 83 "ｃ", then 96 41
  // "泡": bytes 83 96 are ヶ's.
  Open({"1000001", "\x81\x83\x50", "1000002", "\x82\x83\x96\x41", "1000003", J("ケ")});
  // ケ, ヶ and が are in one class, so each finds the plain ケ record. Records 1000001 and 1000002
  // hold the class's bytes only across a character boundary, and neither may be found.
  for (const std::string& q : {J("ケ"), J("ヶ"), J("が")}) {
    SCOPED_TRACE(Cp932ToUtf8(q));
    EXPECT_EQ(Found(q, SearchMode::Address, SearchScope::Area), Lines{"1000003 " + J("ケ")});
  }
}

TEST_F(VariantSearchTest, ResultCodesAsInAnExactSearch) {
  Open({"1000001", J("東京都千代田区千代田")}, {"1000006", J("東京都千代田区丸の内1-1"), J("(株)ABC")});
  struct Row {
    const char* name;
    std::string query;
    int mode, scope;  // numbers as the settings file and --mode give them, valid or not
    SearchResult code;
  } rows[] = {
      {"scope 0", J("ケ"), 9, 0, SearchResult::BadScope},
      {"mode 6", J("ケ"), 6, 3, SearchResult::BadMode},
      {"org mode, area scope", J("ノ"), 2, 1, SearchResult::OrgModeAreaScope},
      {"code3 with two digits", "10", 3, 3, SearchResult::BadLength},
      {"code3 with a kanji", J("崎"), 3, 3, SearchResult::BadLength},
      {"nothing found", J("茅ケ崎"), 0, 3, SearchResult::Ok},
      {"code7", "1000006", 5, 3, SearchResult::Ok},
  };
  // Seeds the results with a successful search, so each failing row can show that it leaves the
  // results as they were.
  ASSERT_EQ(store->Search(J("千代田"), SearchMode::All, SearchScope::Both, SearchMatching::Variants), SearchResult::Ok);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (SearchMatching m : {SearchMatching::Exact, SearchMatching::Variants}) {
      // Read before every call, because the Ok rows (nothing found, code7) replace the results and
      // the next row compares against those.
      const Lines was = store->Results().ToVector();
      // Casts unchecked ints to the enums, so mode 6 and scope 0 reach Search as values it must
      // reject.
      EXPECT_EQ(store->Search(r.query, static_cast<SearchMode>(r.mode), static_cast<SearchScope>(r.scope), m), r.code);
      if (r.code != SearchResult::Ok) {
        EXPECT_EQ(store->Results().ToVector(), was);
      }
    }
  }
  EXPECT_EQ(Found("1000006", SearchMode::Code7, SearchScope::Both),
            Lines{"1000006 " + J("東京都千代田区丸の内1-1 (株)ABC")});
}

// In the code modes a code written with 〒, a hyphen and blanks is its
// digits, with either matching; anything else keeps the length check.
TEST_F(VariantSearchTest, PostalCodesAsWritten) {
  // Both records share the digits 10500, so code5 and code3 queries find both. The expected lists
  // put 1050000 first, although it is written second.
  Open({"1050011", J("東京都港区芝公園"), "1050000", J("東京都港区")});
  const std::string shiba = "1050011 " + J("東京都港区芝公園");
  const std::string minato = "1050000 " + J("東京都港区");
  struct Row {
    const char* name;
    std::string query;
    SearchMode mode;
    SearchResult code;
    Lines want;
  } rows[] = {
      {"7: 〒 and hyphen", J("〒105-0011"), SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"7: hyphen, as Ctrl+B copies", "105-0011", SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"7: full-width hyphen and digits", J("１０５－００１１"), SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"7: long-vowel mark", J("105ー0011"), SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"7: 〒 without hyphen", J("〒1050011"), SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"7: blanks around and after 〒", J("　〒 105-0011 \t"), SearchMode::Code7, SearchResult::Ok, {shiba}},
      {"5: hyphen", "105-00", SearchMode::Code5, SearchResult::Ok, {minato, shiba}},
      {"5: 〒", J("〒10500"), SearchMode::Code5, SearchResult::Ok, {minato, shiba}},
      {"3: 〒", J("〒105"), SearchMode::Code3, SearchResult::Ok, {minato, shiba}},
      {"3: 〒 and a blank", J("〒 105"), SearchMode::Code3, SearchResult::Ok, {minato, shiba}},
      {"near miss: hyphen after the fourth digit", "1050-011", SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: two hyphens", "105--0011", SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: hyphen twice", "105-00-11", SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: 〒 in the middle", J("105〒0011"), SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: 〒 at the end", J("1050011〒"), SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: two 〒", J("〒〒1050011"), SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: hyphen with nothing behind", J("105-"), SearchMode::Code3, SearchResult::BadLength, {}},
      {"near miss: other dash", J("105―0011"), SearchMode::Code7, SearchResult::BadLength, {}},
      {"near miss: blank inside", "105 0011", SearchMode::Code7, SearchResult::BadLength, {}},
      {"too many digits for the mode", J("〒105-0011"), SearchMode::Code5, SearchResult::BadLength, {}},
  };
  // Runs each row under both matchings. Result lines are compared only for Ok, since a failing
  // search keeps the earlier results.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (SearchMatching m : {SearchMatching::Exact, SearchMatching::Variants}) {
      EXPECT_EQ(store->Search(r.query, r.mode, SearchScope::Both, m), r.code);
      if (r.code == SearchResult::Ok) {
        EXPECT_EQ(store->Results().ToVector(), r.want);
      }
    }
  }
  // The written form is for the code modes only.
  EXPECT_EQ(Found("105-0011", SearchMode::All, SearchScope::Both, SearchMatching::Exact), Lines{});
}

// Both matchings against the plain form, on random records full of class
// members, lead bytes that swallow them, and pieces of written codes.
TEST(VariantSearch, AgreesWithThePlainFormOnRandomData) {
  // A fixed seed makes every run draw the same records and queries.
  std::mt19937 rng(13);
  // Pieces hold digits, blanks, hyphens, member codes, lone lead and trail bytes, and starts of
  // written codes. Joined at random, they put members right after a lead byte that takes their
  // first byte.
  const std::vector<std::string> pieces = {
      "1",        "0",        "5",        " ",     "-",        "\x83\x50", "\x83\x96", "\x82\xAA",
      "\x82\xCC", "\x83\x6D", "\x94\x56", "\x81",  "\x83",     "\x82",     "\x50",     "\x96",
      "\xEE\xE0", "\xFB\xFC", "\x8D\x82", J("〒"), J("ー"),    J("　"),    "\xFB",     "P",
      "\x9F\x4F", "\xED\xCE", "100",      "1000",  J("〒100"), "100-",     J("100ー"),
  };
  // Joins zero to maxParts random pieces, so the text can be empty.
  auto randomText = [&](int maxParts) {
    std::string s;
    for (int i = std::uniform_int_distribution<int>(0, maxParts)(rng); i > 0; --i) s += pieces[rng() % pieces.size()];
    return s;
  };
  // Codes as written and near misses: blanks, 〒, digits, a dash of some
  // kind, digits, blanks, each part maybe missing.
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  // Draws zero to most characters, each '1' or '0'.
  auto digits = [&](int most) {
    std::string d;
    for (int i = std::uniform_int_distribution<int>(0, most)(rng); i > 0; --i) d += "10"[rng() % 2];
    return d;
  };
  // Picking "", "〒", "101", "-", "0010" and "" gives "〒101-0010", a written seven-digit code.
  // Picking "--", "―" or a second 〒 instead gives a near miss.
  auto randomCode = [&] {
    return pick({"", " ", J("　"), "\t"}) + pick({"", J("〒"), J("〒 "), J("〒〒")}) + digits(5) +
           pick({"", "-", J("ー"), "--", J("―"), J("〒")}) + digits(5) + pick({"", " ", J("　"), J("〒")});
  };
  // Each round uses a fresh folder and store, so no state passes between rounds.
  for (int iter = 0; iter < 300; ++iter) {
    Lines area, org;
    const int na = static_cast<int>(rng() % 12), no = static_cast<int>(rng() % 12);
    // One area line in four is seven digits, so some random lines look like codes.
    for (int i = 0; i < na; ++i) area.push_back(rng() % 4 == 0 ? digits(7) : randomText(5));
    for (int i = 0; i < no; ++i) org.push_back(randomText(5));
    TempDir dir;
    dir.Write("KadrelA.txt", CrLf(area));
    dir.Write("KadrelO.txt", CrLf(org));
    TqvKadrel store(dir.Path());
    // The naive search runs over the lines as the store reports them, so both searches see the
    // same records.
    area = store.AreaLines().ToVector();
    org = store.OrgLines().ToVector();
    for (int q = 0; q < 20; ++q) {
      const std::string query = rng() % 3 == 0 ? randomCode() : randomText(4);
      // Modes 0 to 5 and scopes 1 to 3 are the values the store accepts. Mode 6 and scope 0 fail
      // in ResultCodesAsInAnExactSearch.
      const auto mode = static_cast<SearchMode>(rng() % 6);
      const auto scope = static_cast<SearchScope>(1 + rng() % 3);
      for (SearchMatching m : {SearchMatching::Exact, SearchMatching::Variants}) {
        Lines want;
        // NaiveSearch gives the expected result code and fills want with the expected lines for
        // the same query.
        const SearchResult code = NaiveSearch(area, org, query, mode, scope, want, m);
        ASSERT_EQ(store.Search(query, mode, scope, m), code);
        if (code == SearchResult::Ok) {
          ASSERT_EQ(store.Results().ToVector(), want)
              << "mode " << mode << " scope " << scope << (m == SearchMatching::Variants ? " variants" : "");
        }
      }
    }
  }
}
