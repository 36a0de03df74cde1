// The store: loading and status, normalisation and search.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/LiteralNormalize.h"
#include "tests/postal/NaiveSearch.h"
#include "tests/postal/StoreNames.h"
#include "text/Cp932.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Builds n distinct numeric lines counting up from 1000000, so NLines(3) gives "1000000",
// "1000001" and "1000002". The loading cases use them only for how many there are: two lines make
// an area record and three make an organization record.
Lines NLines(size_t n) {
  Lines l;
  for (size_t i = 0; i < n; ++i) l.push_back(std::to_string(1000000 + i));
  return l;
}

}  // namespace

// ------------------------------------------------------------------ loading

TEST(Load, StatusAndCounts) {
  // An unset optional leaves that file unwritten, and an empty string writes an empty file; the
  // rows show both give the same status. Four area lines give 2 records and six organization lines
  // give 2. A bad area count zeroes both record counts and leaves the organization file unread. A
  // bad organization count keeps the area records and still counts the organization lines. In the
  // NUL row, the bytes after the NUL are ignored, which leaves 2 lines and 1 record.
  struct Row {
    const char* name;
    std::optional<std::string> area, org;
    LoadStatus status;
    int areaCount, orgCount;
    size_t areaLines, orgLines;
  } rows[] = {
      {"no data files", {}, {}, LoadStatus::None, 0, 0, 0, 0},
      {"org only", {}, CrLf(NLines(6)), LoadStatus::OrgOnly, 0, 2, 0, 6},
      {"area only, org missing", CrLf(NLines(4)), {}, LoadStatus::AreaOnly, 2, 0, 4, 0},
      {"area only, org empty", CrLf(NLines(4)), "", LoadStatus::AreaOnly, 2, 0, 4, 0},
      {"both", CrLf(NLines(2)), CrLf(NLines(3)), LoadStatus::Both, 1, 1, 2, 3},
      {"odd area lines: org not read", CrLf(NLines(3)), CrLf(NLines(3)), LoadStatus::AreaLineCount, 0, 0, 3, 0},
      {"org not a multiple of 3", CrLf(NLines(2)), CrLf(NLines(4)), LoadStatus::OrgLineCount, 1, 0, 2, 4},
      {"org of 5 lines alone", {}, CrLf(NLines(5)), LoadStatus::OrgLineCount, 0, 0, 0, 5},
      {"extra empty last line", CrLf(NLines(4)) + "\r\n", {}, LoadStatus::AreaLineCount, 0, 0, 5, 0},
      {"LF only", "1000001\nA\n1000002\nB\n", "1000003\nC\nD\n", LoadStatus::Both, 2, 1, 4, 3},
      {"no end after the last line", "1000001\r\nA\r\n1000002\r\nB", "1000003\r\nC\r\nD", LoadStatus::Both, 2, 1, 4, 3},
      {"NUL ends the text",
       std::string("1000001\r\nA\r\n\0junk\r\nmore\r\n", 24),
       {},
       LoadStatus::AreaOnly,
       1,
       0,
       2,
       0},
  };
  // Each row gets its own temporary folder, so no file from an earlier case is seen. Construction
  // alone must leave the result list empty.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    if (r.area) dir.Write("KadrelA.txt", *r.area);
    if (r.org) dir.Write("KadrelO.txt", *r.org);
    TqvKadrel store(dir.Path());
    EXPECT_EQ(store.Status(), r.status);
    EXPECT_EQ(store.AreaCount(), r.areaCount);
    EXPECT_EQ(store.OrgCount(), r.orgCount);
    EXPECT_EQ(store.AreaLines().Count(), r.areaLines);
    EXPECT_EQ(store.OrgLines().Count(), r.orgLines);
    EXPECT_TRUE(store.Results().Empty());
  }
}

// The lines come back byte for byte, without their line ends and without normalisation. The empty
// fourth line is kept as an empty string rather than dropped.
TEST(Load, LinesAreKeptAsWritten) {
  TempDir dir;
  dir.Write("KadrelA.txt", "1000001\r\n" + J("東京都千代田区") + "\r\n1000002\r\n\r\n");
  TqvKadrel store(dir.Path());
  EXPECT_EQ(store.AreaLines().ToVector(), (Lines{"1000001", J("東京都千代田区"), "1000002", ""}));
}

TEST(Load, DataFolder) {
  EXPECT_EQ(TqvKadrel("").DataDir(), "");
  // Without a trailing "/" the file names are appended to the last name.
  TempDir dir;
  dir.Write("subKadrelA.txt", "1000001\r\nA\r\n");
  TqvKadrel store(dir.Path("sub"));
  // AreaOnly can only come from reading subKadrelA.txt, since the folder holds no KadrelA.txt.
  EXPECT_EQ(store.Status(), LoadStatus::AreaOnly);
}

// A directory under the area file's name is not an error. It is taken as no area file, so the
// three organization lines alone give OrgOnly.
TEST(Load, AFolderInPlaceOfADataFileCountsAsMissing) {
  TempDir dir;
  ::mkdir(dir.Path("KadrelA.txt").c_str(), 0755);
  dir.Write("KadrelO.txt", CrLf(NLines(3)));
  TqvKadrel store(dir.Path());
  EXPECT_EQ(store.Status(), LoadStatus::OrgOnly);
}

// A FIFO or a device where a data file should be is refused at once,
// naming it: opening a FIFO to read would wait for a writer for ever.
TEST(Load, ADataFileThatIsNoRegularFileIsRefusedNamingIt) {
  // The FIFO case makes a named pipe. The other case makes a symbolic link to /dev/zero, a
  // character device, so the check must follow the link to its target. Either way the error names
  // the path the store was given, which is the link and not its target.
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "device");
    TempDir dir;
    const std::string path = dir.Path("KadrelA.txt");
    // ASSERT, because the case means nothing if the node cannot be made.
    ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0644) : ::symlink("/dev/zero", path.c_str()), 0);
    try {
      TqvKadrel store(dir.Path());
      // Reached only if construction returned; the status shows what the store made of the file.
      FAIL() << "constructed with status " << store.Status();
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), StoreErrorKind::NotRegularFile);
      EXPECT_EQ(e.File(), path);
    }
  }
}

// A data file that exists but cannot be read makes construction fail with
// an error naming it. /proc/self/mem cannot be read at offset 0, even by root.
TEST(Load, UnreadableDataFileFailsNamingIt) {
  // In the organization case there is no area file at all, so the organization file is read on its
  // own. The catch takes any std::runtime_error and only asks that its message contain the full
  // path; no particular error kind is required.
  for (const char* name : {"KadrelA.txt", "KadrelO.txt"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    ASSERT_EQ(::symlink("/proc/self/mem", dir.Path(name).c_str()), 0);
    try {
      TqvKadrel store(dir.Path());
      FAIL() << "constructed with status " << store.Status();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(dir.Path(name)), std::string::npos) << e.what();
    }
  }
}

// A data file too large to hold, or one that finds the memory short, fails
// the construction with an error of that kind naming the file.
TEST(Load, TooLargeNamesTheFile) {
  for (const char* name : {"KadrelA.txt", "KadrelO.txt"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    // In the organization case a valid two-line area file is written first, so the area load
    // succeeds and the error must still name the organization file.
    if (std::string(name) == "KadrelO.txt") dir.Write("KadrelA.txt", CrLf(NLines(2)));
    // 4 GiB and one byte, sparse: refused before anything is read.
    dir.Write(name, "");
    // The file is made empty and then extended to (1 << 32) + 1 = 4294967297 bytes. ASSERT ends
    // the case if the file system refuses that size.
    ASSERT_EQ(::truncate(dir.Path(name).c_str(), (off_t{1} << 32) + 1), 0);
    try {
      TqvKadrel store(dir.Path());
      FAIL() << "constructed with status " << store.Status();
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), StoreErrorKind::TooLarge);
      EXPECT_EQ(e.File(), dir.Path(name));
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
// Set under GCC's sanitizer macro or under Clang's __has_feature check, so the skip below covers
// both compilers.
#define BREVANTO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVANTO_UNDER_ASAN 1
#endif
#endif

TEST(Load, OutOfMemoryNamesTheFile) {
#ifdef BREVANTO_UNDER_ASAN
  GTEST_SKIP() << "skipped: AddressSanitizer reserves more address space than any limit this test can set";
#else
  TempDir dir;
  // 24 << 20 = 25165824 bytes of 'x' with no line end. That is one long line, much larger than the
  // 8 MiB of headroom the child is given below.
  dir.Write("KadrelA.txt", std::string(24 << 20, 'x'));
  // In a child, so that the limit on its address space ends with it.
  const pid_t child = ::fork();
  if (child == 0) {
    // The first field of /proc/self/statm is the child's total size in pages. pages stays 0 if the
    // file cannot be opened or parsed, and the child then ends with code 5.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    // The limit is the current size plus 8 MiB (8 << 20 = 8388608 bytes). For example, 5000 pages
    // of 4096 bytes give 20480000 + 8388608 = 28868608 bytes, which leaves less spare room than
    // the 24 MiB file. The soft and hard limits get the same value.
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8 << 20);
    const rlimit rl{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(5);
    // Every outcome leaves through _exit, which skips atexit handlers, destructors and stdio
    // flushing. The child therefore runs none of the test framework's teardown and does not remove
    // the temporary folder the parent still owns. Only a NoMemory error naming the area file gives
    // code 0.
    try {
      TqvKadrel store(dir.Path());
    } catch (const StoreError& e) {
      ::_exit(e.Kind() == StoreErrorKind::NoMemory && e.File() == dir.Path("KadrelA.txt") ? 0 : 3);
    } catch (...) {
      ::_exit(4);
    }
    ::_exit(2);
  }
  // The parent waits for this child only. WIFEXITED fails the test if the child was ended by a
  // signal rather than by _exit.
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: loaded; 3: another error; 4: not a StoreError; 5: no limit set";
#endif
}

// ------------------------------------------------------------ normalisation

TEST(Normalize, Examples) {
  // Kinds other than Area and Organization (0 and 3 here) follow the Area rules. Only Organization
  // folds legal forms into bracketed short forms and drops the spaces next to them. Some rows hold
  // raw bytes, including incomplete characters, which must pass through unchanged or be handled
  // exactly as the expected output shows.
  struct Row {
    const char* name;
    NormalizeKind kind;
    std::string in, out;
  } rows[] = {
      {"empty", NormalizeKind::Area, "", ""},
      {"empty org", NormalizeKind::Organization, "", ""},
      {"phrase removed", NormalizeKind::Area, J("大通西（次のビルを除く）"), J("大通西")},
      {"phrase with ASCII bracket kept", NormalizeKind::Area, J("（次のビルを除く)"), J("(次のビルを除く)")},
      {"phrase without brackets", NormalizeKind::Area, J("次のビルを除く"), J("次のビルを除く")},
      {"digits and dash", NormalizeKind::Area, J("１２３－４５"), "123-45"},
      {"ideographic comma to full-width comma", NormalizeKind::Area, J("大江（１丁目、２丁目）"),
       J("大江(1丁目，2丁目)")},
      {"letters keep case", NormalizeKind::Area, J("ＡＢＣ．ｄｅｆ，"), J("ABC.def，")},
      {"kind 1 keeps legal forms", NormalizeKind::Area, J("株式会社"), J("株式会社")},
      {"kind 1 keeps spaces by brackets", NormalizeKind::Area, J("ＸＸ　(株)"), J("XX　(株)")},
      {"kind 0 like kind 1", static_cast<NormalizeKind>(0), J("株式会社　ＡＢＣ"), J("株式会社　ABC")},
      {"kind 3 like kind 1", static_cast<NormalizeKind>(3), J("（株式会社）"), J("(株式会社)")},
      {"company first", NormalizeKind::Organization, J("株式会社　ＡＢＣ"), J("(株)ABC")},
      {"company last", NormalizeKind::Organization, J("ＡＢＣ　株式会社"), J("ABC(株)")},
      {"bracketed company", NormalizeKind::Organization, J("（株式会社）"), J("(株)")},
      {"space before bracket", NormalizeKind::Organization, J("ＸＸ　（株）"), J("XX(株)")},
      {"association", NormalizeKind::Organization, J("社団法人　ＸＸ協会"), J("(社)XX協会")},
      {"foundation", NormalizeKind::Organization, J("財団法人ＸＸ"), J("(財)XX")},
      {"limited company", NormalizeKind::Organization, J("有限会社ＸＸ"), J("(有)XX")},
      {"three brackets", NormalizeKind::Organization, "(((", "(("},
      {"four brackets", NormalizeKind::Organization, "((((", "(("},
      {"closing brackets", NormalizeKind::Organization, ")))", "))"},
      {"≠O straddles ０", NormalizeKind::Organization, "\x81\x82\x4F", "\x81\x82\x4F"},
      {"≠、 straddles ａ", NormalizeKind::Organization, "\x81\x82\x81\x41", "\x81\x82\x81\x43"},
      {"lone lead byte at the end", NormalizeKind::Organization, "A\x82", "A\x82"},
      {"half-width katakana untouched", NormalizeKind::Organization, "\xB6\xC5", "\xB6\xC5"},
  };
  // Each row checks both the store's normaliser and the literal one, so the examples pin down the
  // reference form as well as the store.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(TqvKadrel::Normalize(r.in, r.kind), r.out);
    EXPECT_EQ(LiteralNormalize(r.in, r.kind), r.out);
  }
}

TEST(Normalize, TableHasItsSeventySixSteps) {
  const auto& steps = NormalizeSteps();
  ASSERT_EQ(steps.size(), 76u);
  // Exactly the last eight steps, indices 68 to 75, are organization-only. The message numbers
  // steps from 1, so a failure at index 68 prints "step 69".
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].organizationOnly, i >= 68) << "step " << i + 1;
}

// The store applies the steps in fewer passes; it must agree with applying
// them one by one on any text, however odd.
TEST(Normalize, FastFormAgreesWithTheStepByStepForm) {
  std::mt19937 rng(20261215);
  std::vector<std::string> pieces;
  // Every step's pattern and replacement goes into the piece pool. Random texts then often hold
  // something a step matches, or something an earlier step just produced.
  for (const auto& s : NormalizeSteps()) {
    pieces.emplace_back(s.pattern);
    pieces.emplace_back(s.replacement);
  }
  // The extra fragments add brackets, spaces, commas, single bytes and longer multi-byte runs, so
  // texts also hold partial characters.
  for (const char* p : {"(", ")", "\x81\x40", "\x81", "\x82", "\x96\x6B", "k", " ", ",", "\xB6", "\xFC",
                        "\x81\x69\x8E\x9F", "\x82\xCC\x83\x72\x83\x8B\x82\xF0\x8F\x9C\x82\xAD\x81\x6A"})
    pieces.emplace_back(p);
  // Makes 20000 texts of 0 to 12 parts. On average a quarter of the parts are one random byte of
  // any value, and the rest come from the pool.
  for (int iter = 0; iter < 20000; ++iter) {
    std::string text;
    const int parts = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < parts; ++i) {
      if (rng() % 4 == 0) text.push_back(static_cast<char>(rng() % 256));
      else text += pieces[rng() % pieces.size()];
    }
    // Every kind number, also those that name no rule set (they get the common rules).
    const auto kind = static_cast<NormalizeKind>(rng() % 4);
    // ASSERT stops at the first disagreement. NumberOf prints the kind as a number, since kinds 0
    // and 3 have no rule-set name.
    ASSERT_EQ(TqvKadrel::Normalize(text, kind), LiteralNormalize(text, kind)) << "kind " << NumberOf(kind);
  }
}

// ------------------------------------------------------------------- search

namespace {

// A small store: area records (code, address) and organization records
// (code, address, name), written as data files in a temporary folder.
class SearchTest : public ::testing::Test {
 protected:
  // Five area records (ten lines) and two organization records (six lines). The two 1000005
  // records are identical, and organization code 1000006 falls between area codes 1000005 and
  // 1000007.
  void SetUp() override {
    area = {"1000001", J("東京都千代田区千代田"),  //
            "1000005", J("東京都千代田区丸の内"),  //
            "1000005", J("東京都千代田区丸の内"),  //
            "1000007", J("東京都千代田区北k町"),   //
            "1010021", J("東京都千代田区外神田")};
    org = {"1000006", J("東京都千代田区丸の内1-1"), J("(株)ABC"),  //
           "1008111", J("東京都千代田区大手町2-3"), J("(社)XYZ協会")};
    dir.Write("KadrelA.txt", CrLf(area));
    dir.Write("KadrelO.txt", CrLf(org));
    store = std::make_unique<TqvKadrel>(dir.Path());
  }
  // EXPECT, not ASSERT, so a wrong result code is recorded and the result list is still returned
  // and compared.
  Lines Found(const std::string& query, SearchMode mode, SearchScope scope) {
    EXPECT_EQ(store->Search(query, mode, scope), SearchResult::Ok);
    return store->Results().ToVector();
  }
  // Declared before store, so the store is destroyed before its folder is removed.
  TempDir dir;
  Lines area, org;
  std::unique_ptr<TqvKadrel> store;
};

}  // namespace

// The rows show a fixed order of checks. Scope comes first (valid 1 to 3), then mode (valid 0 to
// 5), then organization mode with area scope, then query length for the code modes. Length is
// measured after normalisation: full-width digits count, letters count too, and a query that is
// only the removed phrase has nothing left.
TEST_F(SearchTest, ResultCodesInTheirOrder) {
  struct Row {
    const char* name;
    std::string query;
    int mode, scope;  // numbers as the settings file and --mode give them, valid or not
    SearchResult code;
  } rows[] = {
      {"scope 0 before a bad mode", "x", 9, 0, SearchResult::BadScope},
      {"scope 4", "x", 0, 4, SearchResult::BadScope},
      {"negative scope", "x", 0, -1, SearchResult::BadScope},
      {"mode -1", "x", -1, 3, SearchResult::BadMode},
      {"mode 6", "x", 6, 3, SearchResult::BadMode},
      {"mode before length", "12", 6, 3, SearchResult::BadMode},
      {"org mode, area scope", "x", 2, 1, SearchResult::OrgModeAreaScope},
      {"8 before 5 has no say: mode 2 has no length", "12", 2, 1, SearchResult::OrgModeAreaScope},
      {"code3 with two digits", "10", 3, 3, SearchResult::BadLength},
      {"code7 with a hyphen after the fourth digit", "1000-001", 5, 3, SearchResult::BadLength},
      {"code5 phrase only", J("（次のビルを除く）"), 4, 3, SearchResult::BadLength},
      {"code3 full-width digits", J("１００"), 3, 3, SearchResult::Ok},
      {"code3 letters pass the length check", "abc", 3, 3, SearchResult::Ok},
  };
  // A successful search fills the results first, so each failing row can show that it leaves them
  // unchanged.
  ASSERT_EQ(store->Search(J("千代田"), SearchMode::All, SearchScope::Both), SearchResult::Ok);
  const Lines before = store->Results().ToVector();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(store->Search(r.query, static_cast<SearchMode>(r.mode), static_cast<SearchScope>(r.scope)), r.code);
    if (r.code != SearchResult::Ok) {
      EXPECT_EQ(store->Results().ToVector(), before);
    }
  }
}

TEST_F(SearchTest, Modes) {
  // A result is the code, a space and the address, and for an organization record another space
  // and the name.
  const std::string a1 = "1000001 " + J("東京都千代田区千代田");
  const std::string a5 = "1000005 " + J("東京都千代田区丸の内");
  const std::string o6 = "1000006 " + J("東京都千代田区丸の内1-1 (株)ABC");
  const std::string o8 = "1008111 " + J("東京都千代田区大手町2-3 (社)XYZ協会");
  const std::string ak = "1000007 " + J("東京都千代田区北k町");
  // In these rows, results come in code order with area and organization records merged. All mode
  // searches the joined line, so a query can span the code, the space and the address, and a lone
  // space matches every record. Address mode sees only the address and finds neither. The query is
  // normalised with organization rules, so the long legal form finds the bracketed short form in a
  // name.
  struct Row {
    const char* name;
    std::string query;
    SearchMode mode;
    SearchScope scope;
    Lines want;
  } rows[] = {
      {"span code, space, address", "01 " + J("東京"), SearchMode::All, SearchScope::Both, {a1}},
      {"the same in address mode", "01 " + J("東京"), SearchMode::Address, SearchScope::Both, {}},
      {"span address, space, name", J("1-1 (株)"), SearchMode::All, SearchScope::Both, {o6}},
      {"identical records, org between area lines", J("丸の内"), SearchMode::All, SearchScope::Both, {a5, a5, o6}},
      {"address mode, both sets", J("丸の内"), SearchMode::Address, SearchScope::Both, {a5, a5, o6}},
      {"org mode ignores area records", J("丸の内"), SearchMode::Organization, SearchScope::Both, {}},
      {"org mode by name", "ABC", SearchMode::Organization, SearchScope::Both, {o6}},
      {"org mode, scope 2", "ABC", SearchMode::Organization, SearchScope::Organization, {o6}},
      {"legal form folded in the query", J("株式会社ＡＢＣ"), SearchMode::All, SearchScope::Both, {o6}},
      {"area only", J("丸の内"), SearchMode::All, SearchScope::Area, {a5, a5}},
      {"org only", J("丸の内"), SearchMode::All, SearchScope::Organization, {o6}},
      {"k not inside 北", "k", SearchMode::All, SearchScope::Area, {ak}},
      {"code3", "100", SearchMode::Code3, SearchScope::Both, {a1, a5, a5, o6, ak, o8}},
      {"code5", "10000", SearchMode::Code5, SearchScope::Area, {a1, a5, a5, ak}},
      {"code7", J("１０００００６"), SearchMode::Code7, SearchScope::Both, {o6}},
      {"one space finds every record",
       " ",
       SearchMode::All,
       SearchScope::Both,
       {a1, a5, a5, o6, ak, o8, "1010021 " + J("東京都千代田区外神田")}},
      {"one space in address mode", " ", SearchMode::Address, SearchScope::Both, {}},
      {"empty query", "", SearchMode::All, SearchScope::Both, {}},
      {"phrase only", J("（次のビルを除く）"), SearchMode::All, SearchScope::Both, {}},
      {"lone lead byte at the end", J("千代田") + "\x82", SearchMode::All, SearchScope::Both, {}},
      {"NUL never matches", std::string("1\0", 2), SearchMode::All, SearchScope::Both, {}},
      {"case-sensitive", "abc", SearchMode::Organization, SearchScope::Both, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Found(r.query, r.mode, r.scope), r.want);
  }
}

// A failing search leaves the previous results in place, but a successful search with no matches
// clears them.
TEST_F(SearchTest, ASuccessfulSearchWithoutMatchesEmptiesResults) {
  EXPECT_FALSE(Found(J("千代田"), SearchMode::All, SearchScope::Both).empty());
  EXPECT_TRUE(Found("nothing", SearchMode::All, SearchScope::Both).empty());
}

TEST(Search, IncompleteTrailingRecordsAreNotRead) {
  TempDir dir;
  // Five area lines give status AreaLineCount, yet the two whole records are still searched; the
  // odd fifth line is not.
  dir.Write("KadrelA.txt", CrLf({"1000001", "A", "1000002", "B", "1000003"}));
  TqvKadrel area(dir.Path());
  ASSERT_EQ(area.Status(), LoadStatus::AreaLineCount);
  ASSERT_EQ(area.Search("100", SearchMode::Code3, SearchScope::Area), SearchResult::Ok);
  EXPECT_EQ(area.Results().ToVector(), (Lines{"1000001 A", "1000002 B"}));

  TempDir dir2;
  // Seven organization lines give two records. The seventh line, a code on its own, is never
  // searched, so a Code7 search for it succeeds with no results, even with scope Both and no area
  // file.
  dir2.Write("KadrelO.txt", CrLf({"2000001", "A", "N", "2000002", "B", "M", "2000003"}));
  TqvKadrel org(dir2.Path());
  ASSERT_EQ(org.Status(), LoadStatus::OrgLineCount);
  ASSERT_EQ(org.Search("2000003", SearchMode::Code7, SearchScope::Both), SearchResult::Ok);
  EXPECT_TRUE(org.Results().Empty());
  ASSERT_EQ(org.Search(" ", SearchMode::All, SearchScope::Organization), SearchResult::Ok);
  EXPECT_EQ(org.Results().ToVector(), (Lines{"2000001 A N", "2000002 B M"}));
}

// The in-place scan against the plain one, on random records full of lead
// bytes, spaces and odd line ends.
TEST(Search, AgreesWithThePlainFormOnRandomData) {
  std::mt19937 rng(42);
  // The pieces mix digits, both letter cases, spaces, brackets, a backslash and high bytes alone
  // and in pairs. Records and queries can therefore begin or end part-way through a character.
  const std::vector<std::string> pieces = {"1",    "0",    "k",    " ",        "\x96\x6B", "\x82\x4F",
                                           "\x82", "\x81", "\x40", "(",        J("株"),    J("株式会社"),
                                           "\xB6", "A",    "a",    "\x83\x5C", "\\"};
  auto randomText = [&](int maxParts) {
    std::string s;
    for (int i = std::uniform_int_distribution<int>(0, maxParts)(rng); i > 0; --i) s += pieces[rng() % pieces.size()];
    return s;
  };
  for (int iter = 0; iter < 300; ++iter) {
    Lines area, org;
    // Each file gets 0 to 11 lines, each ended at random by CR LF, LF or a lone CR. Line counts
    // are often odd or not a multiple of 3.
    const int na = static_cast<int>(rng() % 12), no = static_cast<int>(rng() % 12);
    for (int i = 0; i < na; ++i) area.push_back(randomText(4));
    for (int i = 0; i < no; ++i) org.push_back(randomText(4));
    TempDir dir;
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string a, o;
    for (const auto& l : area) a += l + ends[rng() % 3];
    for (const auto& l : org) o += l + ends[rng() % 3];
    dir.Write("KadrelA.txt", a);
    dir.Write("KadrelO.txt", o);
    TqvKadrel store(dir.Path());
    // What the store read is what the plain form searches.
    area = store.AreaLines().ToVector();
    org = store.OrgLines().ToVector();
    for (int q = 0; q < 20; ++q) {
      const std::string query = randomText(3);
      // Modes 0 to 5 and scopes 1 to 3 are all valid, so the only non-Ok codes left are
      // organization mode with area scope and bad length. Both forms must return the same code,
      // and results are compared only when it is Ok.
      const auto mode = static_cast<SearchMode>(rng() % 6);
      const auto scope = static_cast<SearchScope>(1 + rng() % 3);
      Lines want;
      const SearchResult code = NaiveSearch(area, org, query, mode, scope, want);
      ASSERT_EQ(store.Search(query, mode, scope), code);
      if (code == SearchResult::Ok) {
        ASSERT_EQ(store.Results().ToVector(), want) << "mode " << mode << " scope " << scope;
      }
    }
  }
}
