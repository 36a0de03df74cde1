// brevanto-cli as a user runs it: the built program in a child process, its
// output and exit status compared with what the store gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files/DataFolderLock.h"
#include "postal/Kadrel.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "text/Cp932.h"

extern char** environ;

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Runs brevanto-cli with `args` and `input` on its standard input.
Outcome Cli(const Lines& args, const TempDir& scratch, const std::string& input = "", Sink sink = Sink::File) {
  return RunProgram(BREVANTO_CLI, args, scratch, environ, input, sink);
}

// What `search` must print for the store's results: one line each, in UTF-8
// or as the raw CP932 bytes.
std::string Expected(const cp932::TStringList& results, bool cp932) {
  std::string s;
  for (size_t i = 0; i < results.Count(); ++i) s += (cp932 ? std::string(results[i]) : Cp932ToUtf8(results[i])) + "\n";
  return s;
}

// A part of the message for each result code that rejects a query.
std::string RejectionWords(SearchResult code) {
  switch (code) {
    case SearchResult::BadMode:
      return "the mode must be";
    case SearchResult::BadScope:
      return "the scope must be";
    case SearchResult::BadLength:
      return "length of the code mode";
    case SearchResult::OrgModeAreaScope:
      return "organization-name mode (--mode org) needs the organization records";
    default:
      return "no words for result " + std::to_string(NumberOf(code));
  }
}

struct Query {
  std::string text;  // UTF-8
  int mode;
};

// Every query with scope 3, in both encodings, gives exactly the store's
// results and the matching exit status.
void ExpectSearchAsTheStore(const std::string& dataDir, const std::vector<Query>& queries, const TempDir& scratch) {
  TqvKadrel store(dataDir);
  for (const auto& [q, mode] : queries) {
    {
      // The mode is given as the number --mode takes.
      const SearchResult code = store.Search(J(q), static_cast<SearchMode>(mode), SearchScope::Both);
      for (const bool cp932 : {false, true}) {
        SCOPED_TRACE(q + ", mode " + std::to_string(mode) + (cp932 ? ", CP932" : ", UTF-8"));
        Lines args{"search", "--data", dataDir, "--mode", std::to_string(mode), "--", cp932 ? J(q) : q};
        if (cp932) args.insert(args.begin() + 1, "--cp932");
        const Outcome o = Cli(args, scratch);
        if (code != SearchResult::Ok) {
          EXPECT_EQ(o.status, 2);
          EXPECT_NE(o.err.find(RejectionWords(code)), std::string::npos) << o.err;
          EXPECT_EQ(o.err.find("result"), std::string::npos) << "a number where words can say it: " << o.err;
          continue;
        }
        EXPECT_EQ(o.status, store.Results().Empty() ? 1 : 0) << o.err;
        EXPECT_EQ(o.out, Expected(store.Results(), cp932));
      }
    }
  }
}

const char* OfficialCsvDir() {
  const char* dir = std::getenv("BREVANTO_OFFICIAL_CSV");
  return dir && *dir ? dir : nullptr;
}

}  // namespace

TEST(CliSearch, GivesWhatTheStoreGives) {
  TempDir data;
  data.Write("KadrelA.txt", CrLf({"1000001", J("東京都千代田区千代田"), "1000005", J("東京都千代田区丸の内"), "0600000",
                                  J("北海道札幌市中央区")}));
  data.Write("KadrelO.txt", CrLf({"1008799", J("東京都千代田区丸の内1丁目1-1"), J("(株)ABC銀行"), "1000004",
                                  J("東京都千代田区大手町1丁目"), J("(財)XX協会")}));
  std::vector<Query> queries;
  for (const char* q : {"千代田", "丸の内", "株式会社ＡＢＣ", "協会", "１００", "10000", "1008799", "9999"})
    for (int mode = 0; mode <= 5; ++mode) queries.push_back({q, mode});
  TempDir scratch;
  ExpectSearchAsTheStore(data.Path(), queries, scratch);
}

// A data file whose line count does not fit its records gives no records,
// with a warning; when no record set is left, the search fails (status 2)
// rather than reporting "nothing found".
TEST(CliSearch, MissingOrBrokenDataFiles) {
  // Broken by one line too many at the start: cut into records, every code
  // would be an address and every address a code.
  const std::string brokenOrg = CrLf({"x", "1008799", J("東京都千代田区丸の内"), J("(株)ABC")});
  const std::string area = CrLf({"1000001", J("東京都千代田区千代田")});
  struct Row {
    const char* name;
    std::string area, org;
    Lines query;
    int status;
    std::string out;
    Lines errParts;
  } rows[] = {
      {"no data files", "", "", {"x"}, 2, "", {"no data files in"}},
      {"no data files, batch", "", "", {"--batch"}, 2, "", {"no data files in"}},
      {"odd line count (status 6)",
       CrLf({"1000001"}),
       CrLf({"1008799", "a", "b"}),
       {"100"},
       2,
       "",
       {"odd number of lines", "could be loaded whole"}},
      {"organization file broken (status 7): area records only",
       area,
       brokenOrg,
       {"100"},
       0,
       "1000001 東京都千代田区千代田\n",
       {"not a multiple of 3"}},
      {"status 7: nothing from the broken set, in any mode",
       area,
       brokenOrg,
       {"--mode", "org", "--scope", "org", "ABC"},
       1,
       "",
       {"not a multiple of 3"}},
      {"status 7: no area records either", "", brokenOrg, {"100"}, 2, "", {"could be loaded whole"}},
      {"status 7: bad arguments still rejected", area, brokenOrg, {"--mode", "9", "x"}, 2, "", {"the mode must be"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data, scratch;
    if (!r.area.empty()) data.Write("KadrelA.txt", r.area);
    if (!r.org.empty()) data.Write("KadrelO.txt", r.org);
    Lines args{"search", "--data", data.Path()};
    args.insert(args.end(), r.query.begin(), r.query.end());
    const Outcome o = Cli(args, scratch, "x\n");
    EXPECT_EQ(o.status, r.status) << o.err;
    EXPECT_EQ(o.out, r.out);
    for (const auto& part : r.errParts) EXPECT_NE(o.err.find(part), std::string::npos) << o.err;
  }
}

// The exit status a script relies on, for every command: 0 found or done,
// 1 nothing found or written, 2 an error, including output that cannot be
// written; a reader that goes away early is no error worth a message.
TEST(Cli, ExitStatuses) {
  TempDir data, scratch;
  data.Write("KadrelA.txt", CrLf({"1000001", J("東京都千代田区千代田"), "1000002", J("東京都-h")}));
  data.Write("KadrelO.txt", CrLf({"1008799", J("東京都千代田区丸の内"), J("(株)ABC")}));
  data.Write("KEN_ALL.CSV",
             J("13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"));
  TempDir target;
  const std::string d = data.Path();
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "100\n";  // far more output than a pipe holds
  struct Row {
    const char* name;
    Lines args;
    std::string input;
    Sink sink;
    int status;
    std::string out;      // checked when the output goes to a file
    std::string errPart;  // empty: nothing on stderr
  } rows[] = {
      {"found", {"search", "--data", d, "千代田区千代田"}, "", Sink::File, 0, "1000001 東京都千代田区千代田\n", ""},
      {"nothing found", {"search", "--data", d, "大阪"}, "", Sink::File, 1, "", ""},
      {"query rejected", {"search", "--data", d, "--mode", "code3", "1"}, "", Sink::File, 2, "", "length"},
      {"-- ends the options", {"search", "--data", d, "--", "-h"}, "", Sink::File, 0, "1000002 東京都-h\n", ""},
      {"-- then an option-like query that finds nothing",
       {"search", "--data", d, "--", "--mode"},
       "",
       Sink::File,
       1,
       "",
       ""},
      {"-- takes one query only", {"search", "--data", d, "--", "a", "b"}, "", Sink::File, 2, "", "one QUERY"},
      {"normalize -- -h", {"normalize", "--", "-h"}, "", Sink::File, 0, "-h\n", ""},
      {"batch: some rejected",
       {"search", "--data", d, "--batch", "--mode", "code3", "--scope", "area"},
       "100\n1\n",
       Sink::File,
       0,
       "= 0 2\n1000001 東京都千代田区千代田\n1000002 東京都-h\n= 5 0\n",
       ""},
      {"batch: every query rejected",
       {"search", "--data", d, "--batch", "--mode", "code3"},
       "1\n22\n",
       Sink::File,
       2,
       "= 5 0\n= 5 0\n",
       "every query was rejected"},
      {"batch: no query at all", {"search", "--data", d, "--batch"}, "", Sink::File, 1, "", ""},
      {"batch: CR alone ends a query too",
       {"search", "--data", d, "--batch", "--mode", "address"},
       "千代田\r大阪\r\n-h\r",
       Sink::File,
       0,
       "= 0 2\n1000001 東京都千代田区千代田\n1008799 東京都千代田区丸の内 (株)ABC\n= 0 0\n= 0 1\n1000002 "
       "東京都-h\n",
       ""},
      {"--version", {"--version"}, "", Sink::File, 0, "brevanto-cli " + std::string(BREVANTO_VERSION) + "\n", ""},
      {"--version after a command",
       {"search", "--version"},
       "",
       Sink::File,
       0,
       "brevanto-cli " + std::string(BREVANTO_VERSION) + "\n",
       ""},
      {"search to a full disk", {"search", "--data", d, "千代田"}, "", Sink::DevFull, 2, "", "No space left"},
      {"batch to a full disk", {"search", "--data", d, "--batch"}, many, Sink::DevFull, 2, "", "No space left"},
      {"normalize to a full disk", {"normalize", "x"}, "", Sink::DevFull, 2, "", "No space left"},
      {"import to a full disk",
       {"import", "--data", target.Path(), "--area", data.Path("KEN_ALL.CSV")},
       "",
       Sink::DevFull,
       2,
       "",
       "No space left"},
      {"--help to a full disk", {"--help"}, "", Sink::DevFull, 2, "", "No space left"},
      {"--version to a full disk", {"--version"}, "", Sink::DevFull, 2, "", "No space left"},
      {"closed pipe", {"search", "--data", d, "--batch"}, many, Sink::ClosedPipe, 128 + SIGPIPE, "", ""},
      {"closed pipe, SIGPIPE ignored",
       {"search", "--data", d, "--batch"},
       many,
       Sink::ClosedPipeSigpipeIgnored,
       2,
       "",
       ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Outcome o = Cli(r.args, scratch, r.input, r.sink);
    EXPECT_EQ(o.status, r.status) << o.err;
    if (r.sink == Sink::File) {
      EXPECT_EQ(o.out, r.out);
    }
    if (r.errPart.empty()) EXPECT_EQ(o.err, "");
    else EXPECT_NE(o.err.find(r.errPart), std::string::npos) << o.err;
  }
}

TEST(CliImport, ExitStatusAndMessages) {
  TempDir in;
  in.Write("KEN_ALL.CSV",
           J("13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"));
  in.Write("JIGYOSYO.CSV",
           J("13101,\"x\",\"ＡＢＣ\",\"東京都\",\"千代田区\",\"丸の内\",\"１\",\"1008799\",\"100  \",\"x\",0,0,0\r\n"));
  in.Write("short.csv", "1,2,3\r\n");
  in.Write("noname.csv",
           J("13101,\"x\",\"\",\"東京都\",\"千代田区\",\"丸の内\",\"１\",\"1008799\",\"100  \",\"x\",0,0,0\r\n"));
  const std::string area = in.Path("KEN_ALL.CSV"), org = in.Path("JIGYOSYO.CSV");
  struct Row {
    const char* name;
    Lines args;  // after "import --data DIR"
    int status;
    Lines written;           // data files it must say it wrote
    std::string stderrPart;  // empty: nothing on stderr
  } rows[] = {
      {"both", {"--area", area, "--org", org}, 0, {"KadrelA.txt", "KadrelAT.bin", "KadrelO.txt"}, ""},
      {"area only", {"--area", area}, 0, {"KadrelA.txt", "KadrelAT.bin"}, ""},
      {"organization only", {"--org", org}, 0, {"KadrelO.txt"}, ""},
      {"nothing given", {}, 1, {}, ""},
      {"no usable line", {"--area", in.Path("short.csv")}, 1, {}, ""},
      {"missing file said and skipped",
       {"--area", in.Path("none.csv"), "--org", org},
       0,
       {"KadrelO.txt"},
       "no file \"" + in.Path("none.csv") + "\""},
      {"an error after a good area phase",
       {"--area", area, "--org", in.Path("noname.csv")},
       2,
       {"KadrelA.txt", "KadrelAT.bin"},
       in.Path("noname.csv")},
      {"unknown option", {"--areas", area}, 2, {}, "--areas"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    Lines args{"import", "--data", data.Path()};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const Outcome o = Cli(args, in);
    EXPECT_EQ(o.status, r.status) << o.err;
    std::string said;
    for (const auto& f : r.written) said += "wrote " + data.Path(f) + "\n";
    if (r.status == 1) said = "no data file written: no input file with usable lines\n";
    EXPECT_EQ(o.out, said);
    if (r.stderrPart.empty()) EXPECT_EQ(o.err, "");
    else EXPECT_NE(o.err.find(r.stderrPart), std::string::npos) << o.err;
  }

  // An index of towns that cannot be written is said, and costs nothing else.
  TempDir blocked;
  ASSERT_EQ(::mkdir(blocked.Path("KadrelAT.bin").c_str(), 0755), 0);
  blocked.Write("KadrelAT.bin/inside", "x");
  const Outcome o = Cli({"import", "--data", blocked.Path(), "--area", area, "--org", org}, in);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "wrote " + blocked.Path("KadrelA.txt") + "\nwrote " + blocked.Path("KadrelO.txt") + "\n");
  EXPECT_EQ(o.err.rfind("brevanto-cli: warning: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find(blocked.Path("KadrelAT.bin")), std::string::npos) << o.err;

  // A data folder that does not exist yet is made; one that cannot be is said.
  TempDir parent;
  const Outcome made = Cli({"import", "--data", parent.Path("new/data"), "--area", area}, in);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out,
            "wrote " + parent.Path("new/data/KadrelA.txt") + "\nwrote " + parent.Path("new/data/KadrelAT.bin") + "\n");
  parent.Write("file", "x");
  const Outcome refused = Cli({"import", "--data", parent.Path("file/data"), "--area", area}, in);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find(parent.Path("file/")), std::string::npos) << refused.err;
}

// Like the window, import replaces data files that cannot be loaded, and
// another import running in the folder makes it fail without touching them.
TEST(CliImport, MendsUnloadableDataFilesAndWaitsForNoOne) {
  TempDir in;
  in.Write("KEN_ALL.CSV",
           J("13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"));
  const Lines import{"--area", in.Path("KEN_ALL.CSV")};
  struct Row {
    const char* name;
    bool unreadable;  // else too large
    bool locked;
  } rows[] = {{"a data file too large to load", false, false},
              {"a data file no one may read", true, false},
              {"another import running", false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    data.Write("KadrelA.txt", "");
    if (r.unreadable) {
      ASSERT_EQ(::chmod(data.Path("KadrelA.txt").c_str(), 0), 0);
      if (::access(data.Path("KadrelA.txt").c_str(), R_OK) == 0) {
        std::cout << "[   NOTE   ] this user reads any file: mode 0 proves nothing here\n";
        continue;
      }
    } else {
      ASSERT_EQ(::truncate(data.Path("KadrelA.txt").c_str(), (off_t{1} << 32) + 1), 0);
    }
    std::optional<DataFolderLock> other;
    if (r.locked) other.emplace(data.Path());
    Lines args{"import", "--data", data.Path()};
    args.insert(args.end(), import.begin(), import.end());
    const Outcome o = Cli(args, in);
    if (r.locked) {
      EXPECT_EQ(o.status, 2);
      EXPECT_NE(o.err.find("another import"), std::string::npos) << o.err;
      struct stat st {};
      ASSERT_EQ(::stat(data.Path("KadrelA.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_size, (off_t{1} << 32) + 1);
    } else {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.out, "wrote " + data.Path("KadrelA.txt") + "\nwrote " + data.Path("KadrelAT.bin") + "\n");
      TqvKadrel store(data.Path());
      EXPECT_EQ(store.AreaCount(), 1);
    }
  }
}

// brevanto-cli import, then search, on the postal service's full files.
TEST(CliOfficialFiles, ImportThenSearch) {
  const char* csv = OfficialCsvDir();
  if (!csv || !FileFound(std::string(csv) + "/KEN_ALL.CSV") || !FileFound(std::string(csv) + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there (the repository keeps their archives in "
              "data/postal)";
  TempDir data, scratch;
  const Outcome o = Cli({"import", "--data", data.Path(), "--area", std::string(csv) + "/KEN_ALL.CSV", "--org",
                         std::string(csv) + "/JIGYOSYO.CSV"},
                        scratch);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "wrote " + data.Path("KadrelA.txt") + "\nwrote " + data.Path("KadrelAT.bin") + "\nwrote " +
                       data.Path("KadrelO.txt") + "\n");
  ExpectSearchAsTheStore(data.Path(),
                         {{"千代田区丸の内", 0},
                          {"霞が関", 1},
                          {"株式会社　ＮＴＴ", 2},
                          {"１００", 3},
                          {"06000", 4},
                          {"1000005", 5},
                          {"100-0005", 5}},
                         scratch);
}

// brevanto-cli info: one tab-separated line per data file, a count field that
// says when a file is missing or broken, and an exit status for scripts.
TEST(CliInfo, OneLinePerDataFile) {
  const std::string area = CrLf({"1000001", J("東京都千代田区千代田"), "1000005", J("東京都千代田区丸の内")});
  const std::string org = CrLf({"1008799", J("東京都千代田区丸の内1丁目1-1"), J("(株)ABC銀行")});
  const std::string dates = "KadrelA.txt 2026-05-22\r\nKadrelO.txt 2026-05-26\r\n";
  struct Row {
    const char* name;
    const char *areaFile, *orgFile, *dateFile;  // nullptr: no such file
    const char *areaLine, *orgLine;             // count and date fields
    int status;
  } rows[] = {
      {"both with dates", area.c_str(), org.c_str(), dates.c_str(), "2\t2026-05-22", "1\t2026-05-26", 0},
      {"no date file", area.c_str(), org.c_str(), nullptr, "2\tunknown", "1\tunknown", 0},
      {"organization file missing", area.c_str(), nullptr, dates.c_str(), "2\t2026-05-22", "missing\tunknown", 0},
      {"nothing there", nullptr, nullptr, nullptr, "missing\tunknown", "missing\tunknown", 1},
      {"broken area file", "1000001\r\n", org.c_str(), dates.c_str(), "status-6\tunknown", "not-loaded\tunknown", 1},
      {"broken organization file", area.c_str(), "1\r\n2\r\n", dates.c_str(), "2\t2026-05-22", "status-7\tunknown", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data, scratch;
    if (r.areaFile) data.Write("KadrelA.txt", r.areaFile);
    if (r.orgFile) data.Write("KadrelO.txt", r.orgFile);
    if (r.dateFile) data.Write("KadrelD.txt", r.dateFile);
    const Outcome o = Cli({"info", "--data", data.Path()}, scratch);
    EXPECT_EQ(o.status, r.status) << o.err;
    EXPECT_EQ(o.out, std::string("area\t") + r.areaLine + "\t" + data.Path("KadrelA.txt") + "\norg\t" + r.orgLine +
                         "\t" + data.Path("KadrelO.txt") + "\n");
  }
  TempDir scratch;
  EXPECT_EQ(Cli({"info", "--date"}, scratch).status, 2);
}

// The archives as downloaded: ken_all.zip and jigyosyo.zip give the data
// files of the unpacked CSV files byte for byte; the UTF-8 edition gives one
// record per town, so long town names are found whole; info names the
// dates of the May 2026 files.
TEST(CliOfficialFiles, ArchivesAsDownloaded) {
  const char* csv = OfficialCsvDir();
  const char* zipsEnv = std::getenv("BREVANTO_OFFICIAL_DATA");
  const std::string zips = zipsEnv ? zipsEnv : "";
  if (!csv || !FileFound(zips + "/ken_all.zip") || !FileFound(zips + "/jigyosyo.zip") ||
      !FileFound(zips + "/utf_ken_all.zip"))
    FAIL() << "the postal service's archives are not there (the repository keeps them in data/postal)";
  TempDir fromCsv, fromZip, fromUtf8, scratch;
  ASSERT_EQ(Cli({"import", "--data", fromCsv.Path(), "--area", std::string(csv) + "/KEN_ALL.CSV", "--org",
                 std::string(csv) + "/JIGYOSYO.CSV"},
                scratch)
                .status,
            0);
  ASSERT_EQ(Cli({"import", "--data", fromZip.Path(), "--area", zips + "/ken_all.zip", "--org", zips + "/jigyosyo.zip"},
                scratch)
                .status,
            0);
  for (const char* name : {"KadrelA.txt", "KadrelO.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadFileBytes(fromZip.Path(name)) == ReadFileBytes(fromCsv.Path(name)));
  }

  ASSERT_EQ(
      Cli({"import", "--data", fromUtf8.Path(), "--area", zips + "/utf_ken_all.zip", "--org", zips + "/jigyosyo.zip"},
          scratch)
          .status,
      0);
  const Outcome info = Cli({"info", "--data", fromUtf8.Path()}, scratch);
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, "area\t124511\t2026-05-22\t" + fromUtf8.Path("KadrelA.txt") + "\norg\t22416\t2026-05-26\t" +
                          fromUtf8.Path("KadrelO.txt") + "\n");
  // 化粧坂 in 一関市萩荘 is split over two lines of KEN_ALL.CSV, whole in the
  // UTF-8 edition.
  for (const auto& [dir, found] : {std::pair{fromCsv.Path(), false}, std::pair{fromUtf8.Path(), true}}) {
    const Outcome o = Cli({"search", "--data", dir, "--mode", "address", "化粧坂"}, scratch);
    EXPECT_EQ(o.out.find("0210102 岩手県一関市萩荘(") != std::string::npos, found) << o.out;
  }
}

// --variants, for one query and with --batch, gives what the store's search
// by variants gives; the lines are the records as the data writes them.
// In the mode 全体 a code written with its hyphen or 〒 finds nothing as
// text: it is read as the code, and the person told so.
TEST(CliSearch, WrittenCodeInTheWholeMode) {
  TempDir data, scratch;
  data.Write("KadrelA.txt", CrLf({"1000005", J("東京都千代田区丸の内")}));
  data.Write("KadrelO.txt", CrLf({}));
  for (const char* q : {"100-0005", "〒100-0005"}) {
    SCOPED_TRACE(q);
    const Outcome o = Cli({"search", "--data", data.Path(), q}, scratch);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "1000005 東京都千代田区丸の内\n");
    EXPECT_NE(o.err.find("read it as the postal code 1000005"), std::string::npos) << o.err;
  }
  const Outcome none = Cli({"search", "--data", data.Path(), "999-9999"}, scratch);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "");
}

TEST(CliSearch, VariantsAsTheStoreGives) {
  TempDir data, scratch;
  data.Write("KadrelA.txt", CrLf({"2530041", J("神奈川県茅ヶ崎市茅ヶ崎"), "1000013", J("東京都千代田区霞が関"),
                                  "1540012", J("東京都世田谷区駒沢")}));
  data.Write("KadrelO.txt", CrLf({"1540011", J("東京都世田谷区上馬4丁目"), J("駒澤大学")}));
  TqvKadrel store(data.Path());
  const Lines queries = {"茅ケ崎", "霞ヶ関", "駒沢", "丸ノ内", "〒154-0012"};
  std::string batchIn, batchWant;
  for (const std::string& q : queries) {
    SCOPED_TRACE(q);
    const SearchMode mode = q.rfind("〒", 0) == 0 ? SearchMode::Code7 : SearchMode::All;
    ASSERT_EQ(store.Search(J(q), mode, SearchScope::Both, SearchMatching::Variants), SearchResult::Ok);
    const Outcome o =
        Cli({"search", "--data", data.Path(), "--variants", "--mode", std::to_string(NumberOf(mode)), q}, scratch);
    EXPECT_EQ(o.out, Expected(store.Results(), false));
    EXPECT_EQ(o.status, store.Results().Empty() ? 1 : 0) << o.err;
    if (mode == SearchMode::All) {
      batchIn += q + "\n";
      batchWant += "= 0 " + std::to_string(store.Results().Count()) + "\n" + Expected(store.Results(), false);
    }
  }
  scratch.Write("queries", batchIn);
  const std::string batch = "exec " + std::string(BREVANTO_CLI) + " search --data '" + data.Path() +
                            "' --variants --batch < '" + scratch.Path("queries") + "' > '" + scratch.Path("batch") +
                            "'";
  EXPECT_EQ(std::system(batch.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(scratch.Path("batch")), batchWant);
}

// On the postal service's full files: spellings that the data writes
// otherwise are found by --variants, and a code written with 〒 and a hyphen
// is found in the 7-digit mode.
TEST(CliOfficialFiles, VariantsAndWrittenCodes) {
  const char* csv = OfficialCsvDir();
  if (!csv || !FileFound(std::string(csv) + "/KEN_ALL.CSV") || !FileFound(std::string(csv) + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there (the repository keeps their archives in "
              "data/postal)";
  TempDir data, scratch;
  ASSERT_EQ(Cli({"import", "--data", data.Path(), "--area", std::string(csv) + "/KEN_ALL.CSV", "--org",
                 std::string(csv) + "/JIGYOSYO.CSV"},
                scratch)
                .status,
            0);
  auto search = [&](Lines args) {
    args.insert(args.begin(), {"search", "--data", data.Path()});
    return Cli(args, scratch).out;
  };
  auto lines = [](const std::string& text) {
    Lines l;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      l.push_back(text.substr(at, end - at));
    return l;
  };
  struct Row {
    const char* typed;    // with --variants
    const char* written;  // as the data writes it, searched exactly
    const char* mode;
  } rows[] = {
      {"茅ケ崎", "茅ヶ崎市", "address"},
      {"霞ヶ関", "霞が関", "all"},
      {"丸ノ内", "丸の内", "all"},
      {"駒沢", "駒澤", "all"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    const Lines found = lines(search({"--variants", "--mode", r.mode, r.typed}));
    const Lines written = lines(search({"--mode", r.mode, r.written}));
    ASSERT_FALSE(written.empty());
    for (const std::string& line : written)
      EXPECT_NE(std::find(found.begin(), found.end(), line), found.end()) << "missing: " << line;
    EXPECT_LT(lines(search({"--mode", r.mode, r.typed})).size(), found.size());
  }
  EXPECT_EQ(search({"--mode", "code7", "〒105-0011"}), "1050011 東京都港区芝公園\n");
}
