// brevanto-cli as a user runs it: the built program in a child process, its
// output and exit status compared with what the store gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Cp932.h"
#include "Kadrel.h"
#include "TempDir.h"
#include "TestText.h"

extern char** environ;

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs brevanto-cli with `args`; stdout and stderr go to files in `scratch`.
Outcome Cli(const Lines& args, const TempDir& scratch) {
  std::vector<std::string> argv{BREVANTO_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const std::string outPath = scratch.Path("stdout"), errPath = scratch.Path("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = ReadFileBytes(outPath);
    o.err = ReadFileBytes(errPath);
  }
  posix_spawn_file_actions_destroy(&actions);
  return o;
}

// What `search` must print for the store's results: one line each, in UTF-8
// or as the raw CP932 bytes.
std::string Expected(const TStringList& results, bool cp932) {
  std::string s;
  for (size_t i = 0; i < results.Count(); ++i) s += (cp932 ? std::string(results[i]) : Cp932ToUtf8(results[i])) + "\n";
  return s;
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
      const int code = store.Search(J(q), mode, 3);
      for (const bool cp932 : {false, true}) {
        SCOPED_TRACE(q + ", mode " + std::to_string(mode) + (cp932 ? ", CP932" : ", UTF-8"));
        Lines args{"search", "--data", dataDir, "--mode", std::to_string(mode), "--", cp932 ? J(q) : q};
        if (cp932) args.insert(args.begin() + 1, "--cp932");
        const Outcome o = Cli(args, scratch);
        if (code != kSearchOk) {
          EXPECT_EQ(o.status, 2);
          EXPECT_NE(o.err.find("result " + std::to_string(code)), std::string::npos) << o.err;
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

// A search on unusable data still runs (and finds nothing), but says why.
TEST(CliSearch, WarnsAboutMissingOrBrokenData) {
  struct Row {
    const char* name;
    std::string area;
    const char* warning;
  } rows[] = {
      {"no data files", "", "no data files"},
      {"odd line count", CrLf({"1000001"}), "odd number of lines"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data, scratch;
    if (!r.area.empty()) data.Write("KadrelA.txt", r.area);
    const Outcome o = Cli({"search", "--data", data.Path(), "x"}, scratch);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(r.warning), std::string::npos) << o.err;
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
      {"both", {"--area", area, "--org", org}, 0, {"KadrelA.txt", "KadrelO.txt"}, ""},
      {"area only", {"--area", area}, 0, {"KadrelA.txt"}, ""},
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
       {"KadrelA.txt"},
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
  EXPECT_EQ(o.out, "wrote " + data.Path("KadrelA.txt") + "\nwrote " + data.Path("KadrelO.txt") + "\n");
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
