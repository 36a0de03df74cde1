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
    GTEST_SKIP() << "skipped: the official KEN_ALL.CSV and JIGYOSYO.CSV are not there";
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

// --variants, for one query and with --batch, gives what the store's search
// by variants gives; the lines are the records as the data writes them.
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
    const int mode = q.rfind("〒", 0) == 0 ? 5 : 0;
    ASSERT_EQ(store.Search(J(q), mode, 3, SearchMatching::Variants), kSearchOk);
    const Outcome o = Cli({"search", "--data", data.Path(), "--variants", "--mode", std::to_string(mode), q}, scratch);
    EXPECT_EQ(o.out, Expected(store.Results(), false));
    EXPECT_EQ(o.status, store.Results().Empty() ? 1 : 0) << o.err;
    if (mode == 0) {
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
    GTEST_SKIP() << "skipped: the official KEN_ALL.CSV and JIGYOSYO.CSV are not there";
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
