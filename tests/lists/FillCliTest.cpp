// brevanto-cli fill as a person runs it, on a small data folder whose every
// record a case below needs: each 判定, the encodings kept, the formats,
// --split, and the files it refuses without writing anything.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "tests/lists/ListFixtures.h"

extern char** environ;

namespace {

// Area records (code, address as the data files write them) and
// organisation records (code, address, name).
void WriteData(const TempDir& dir) {
  const char* area[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1000001", "東京都千代田区千代田"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006805", "東京都千代田区丸の内JPタワー(5階)"},
      {"0600000", "北海道札幌市中央区"},
      {"0600042", "北海道札幌市中央区大通西(1〜19丁目)"},
      {"0640820", "北海道札幌市中央区大通西(20〜28丁目)"},
      {"1830000", "東京都府中市"},
      {"7260000", "広島県府中市"},
      {"3800000", "長野県長野市"},
      {"3800801", "長野県長野市箱清水"},
      {"3800801", "長野県長野市上西之門町"},
  };
  std::string a;
  for (const auto& r : area) a += J(r[0]) + "\r\n" + J(r[1]) + "\r\n";
  dir.Write("KadrelA.txt", a);
  dir.Write("KadrelO.txt", J("1008307\r\n東京都千代田区丸の内2丁目2-1\r\n株式会社テスト商事\r\n"));
}

class FillCli : public ::testing::Test {
 protected:
  void SetUp() override { WriteData(data); }

  Outcome Fill(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"fill", "--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ, input);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    files.Write(name, bytes);
    return files.Path(name);
  }

  TempDir data, scratch, files;
};

const std::vector<std::string> kAdded = {"判定", "郵便番号（結果）", "住所（結果）", "備考"};

}  // namespace

TEST_F(FillCli, EachRowIsJudgedAndItsFieldsComeBackAsTheyWere) {
  const struct {
    const char* name;
    const char* code;
    const char* address;
    const char* verdict;
    const char* resultCode;
    const char* resultAddress;
    const char* note;  // a part of 備考
  } cases[] = {
      {"the code given is the address's", "100-0005", "東京都千代田区丸の内1-9-1", "一致", "100-0005",
       "東京都千代田区丸の内1-9-1", ""},
      {"no code: the address has one", "", "千代田区丸の内一丁目9番1号 丸の内ビル 3階", "確定", "100-0005",
       "東京都千代田区丸の内1-9-1 丸の内ビル 3階", ""},
      {"a building's floor", "", "千代田区丸の内2-7-2 JPタワー 5階", "確定", "100-6805",
       "東京都千代田区丸の内2-7-2 JPタワー 5階", ""},
      {"another town's code", "1000001", "東京都千代田区丸の内1-9-1", "不一致", "100-0005",
       "東京都千代田区丸の内1-9-1", "入力の郵便番号100-0001は「東京都千代田区千代田」のもの"},
      {"a code the data does not hold", "1234567", "千代田区丸の内1-9-1", "不一致", "100-0005",
       "東京都千代田区丸の内1-9-1", "123-4567はデータにない"},
      {"several records fit", "", "札幌市中央区大通西", "候補", "060-0042", "北海道札幌市中央区大通西",
       "候補2件: 060-0042 北海道札幌市中央区大通西／064-0820 北海道札幌市中央区大通西"},
      {"the code given is one of those that fit", "0640820", "北海道札幌市中央区大通西", "一致", "064-0820",
       "北海道札幌市中央区大通西", "住所だけでは決まらない"},
      {"a code given fits none of the candidates", "1000005", "府中市", "候補", "183-0000", "東京都府中市",
       "入力の郵便番号100-0005は「東京都千代田区丸の内」のもの。候補2件"},
      {"an address nowhere", "", "架空県架空市1-1", "該当なし", "", "", "住所に当たる町域がデータにない"},
      {"a digital address", "", "A7E-2FK2", "該当なし", "", "", "デジタルアドレス"},
      {"no address: filled from the code", "100-0005", "", "住所を補完", "100-0005", "東京都千代田区丸の内", ""},
      {"a code of two towns: what they share", "3800801", "", "住所を補完", "380-0801", "長野県長野市",
       "この郵便番号の町域が2件"},
      {"an organisation's own code", "1008307", "", "住所を補完", "100-8307", "東京都千代田区丸の内2-2-1",
       "事業所「株式会社テスト商事」の個別番号"},
      {"an organisation's own code beside its address", "1008307", "東京都千代田区丸の内2丁目2番1号", "一致",
       "100-8307", "東京都千代田区丸の内2-2-1", "事業所「株式会社テスト商事」"},
      {"a code the data does not hold, no address", "9999999", "", "不明な郵便番号", "", "", "データにない"},
      {"not a code at all, no address", "=1+1", "", "不明な郵便番号", "", "", "郵便番号として読めない"},
      {"six digits: the leading zero a spreadsheet dropped", "600042", "札幌市中央区大通西5丁目", "一致",
       "060-0042", "北海道札幌市中央区大通西5丁目", "郵便番号「600042」に先頭の0を補った"},
      {"〒 and full-width digits", "〒１００－０００５", "千代田区丸の内", "一致", "100-0005", "東京都千代田区丸の内",
       ""},
  };
  Table input{{"氏名", "郵便番号", "住所"}};
  for (const auto& c : cases) input.push_back({c.name, c.code, c.address});
  const std::string path = Write("名簿.csv", CsvText(input));
  const Outcome o = Fill({path});
  EXPECT_EQ(o.status, 3) << o.err;
  const Table out = ReadTable(files.Path("名簿_郵便番号.csv"));
  ASSERT_EQ(out.size(), input.size()) << o.err;
  Table header{input[0]};
  header[0].insert(header[0].end(), kAdded.begin(), kAdded.end());
  EXPECT_EQ(out[0], header[0]);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const auto& row = out[i + 1];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 3), input[i + 1]);
    EXPECT_EQ(row[3], c.verdict);
    EXPECT_EQ(row[4], c.resultCode);
    EXPECT_EQ(row[5], c.resultAddress);
    if (*c.note) EXPECT_NE(row[6].find(c.note), std::string::npos) << row[6];
    else EXPECT_EQ(row[6], "");
  }
  EXPECT_NE(o.err.find(std::to_string(std::size(cases)) + " rows"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("候補\t2"), std::string::npos) << o.err;
}

TEST_F(FillCli, ExitsZeroWhenNoRowNeedsAPersonAndReadsStandardInput) {
  const std::string csv = CsvText({{"住所", "郵便番号"}, {"千代田区丸の内1-9-1", ""}, {"", "1000005"}});
  const Outcome o = Fill({"-"}, csv);
  EXPECT_EQ(o.status, 0) << o.err;
  const Table out = ReadTable(Write("back.csv", o.out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1][2], "確定");
  EXPECT_EQ(out[2][2], "住所を補完");
  EXPECT_EQ(o.out.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(FillCli, KeepsTheInputsEncodingAndItsBytes) {
  // CP932 in, CP932 out, every input byte as it was (a NEC special character
  // with two codes included, which a conversion would rewrite).
  const std::string nec = "\xED\x40";  // 纊, also FA 5C
  const std::string cp932 = J("住所,メモ\r\n千代田区丸の内1-9-1,") + nec + "\r\n";
  const std::string path = Write("sjis.csv", cp932);
  Outcome o = Fill({path});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string out = brevanto::ReadFileBytes(files.Path("sjis_郵便番号.csv"));
  EXPECT_EQ(out.substr(0, J("住所,メモ,判定").size()), J("住所,メモ,判定"));
  EXPECT_NE(out.find(J("千代田区丸の内1-9-1,") + nec + J(",確定,100-0005,")), std::string::npos);

  // UTF-8 without a mark: written with one, so that a spreadsheet program reads it as UTF-8.
  o = Fill({Write("plain.csv", "住所\r\n千代田区丸の内\r\n")});
  EXPECT_EQ(brevanto::ReadFileBytes(files.Path("plain_郵便番号.csv")),
            "\xEF\xBB\xBF住所,判定,郵便番号（結果）,住所（結果）,備考\r\n千代田区丸の内,確定,100-0005,東京都千代田区丸の内,\r\n");

  // Asked for CP932, with a character CP932 lacks: UTF-8 instead, and a warning.
  o = Fill({Write("kanji.csv", "住所,氏名\r\n千代田区丸の内,𠮷田\r\n"), "--format", "csv-sjis"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("warning"), std::string::npos);
  EXPECT_EQ(ReadTable(files.Path("kanji_郵便番号.csv"))[1][1], "𠮷田");
  // Without such a character, CP932 as asked.
  o = Fill({Write("ascii.csv", "住所\r\n千代田区丸の内\r\n"), "--format", "csv-sjis", "--output",
            files.Path("ascii.sjis.csv")});
  EXPECT_EQ(brevanto::ReadFileBytes(files.Path("ascii.sjis.csv")).substr(0, 4), J("住所"));
}

TEST_F(FillCli, WritesTsvAndWorkbooksAndSplitsTheAddressWhenAsked) {
  const std::string tsv = Write("list.tsv", "番号\t住所\r\n1\t千代田区丸の内1丁目9番1号\r\n");
  Outcome o = Fill({tsv, "--split"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadTable(files.Path("list_郵便番号.tsv")),
            (Table{{"番号", "住所", "判定", "郵便番号（結果）", "住所（結果）", "備考", "都道府県", "市区町村", "町域", "番地以降"},
                   {"1", "千代田区丸の内1丁目9番1号", "確定", "100-0005", "東京都千代田区丸の内1-9-1", "", "東京都", "千代田区",
                    "丸の内", "1-9-1"}}));

  // A workbook with the code typed as a number: read as its 7 digits; the
  // output a workbook too, named by --output.
  const std::string book = files.Path("book.xlsx");
  WriteWorkbook(book, {{"郵便番号", "住所"}, {"600042", "札幌市中央区大通西5丁目"}}, 0);
  o = Fill({book, "--output", files.Path("out.xlsx")});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadTable(files.Path("out.xlsx")),
            (Table{{"郵便番号", "住所", "判定", "郵便番号（結果）", "住所（結果）", "備考"},
                   {"600042", "札幌市中央区大通西5丁目", "一致", "060-0042", "北海道札幌市中央区大通西5丁目",
                    "郵便番号「600042」に先頭の0を補った"}}));
  // The same workbook as CSV (UTF-8 with a mark) beside it.
  o = Fill({book, "--format", "csv"});
  EXPECT_EQ(brevanto::ReadFileBytes(files.Path("book_郵便番号.csv")).substr(0, 3), "\xEF\xBB\xBF");
  // A sheet named, and one that is not there.
  EXPECT_EQ(Fill({book, "--sheet", "名簿", "--output", files.Path("s.xlsx")}).status, 0);
  o = Fill({book, "--sheet", "Sheet9"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("名簿"), std::string::npos) << o.err;
}

TEST_F(FillCli, ColumnsNamedByNumberWithoutAHeader) {
  const std::string path = Write("nohead.csv", "1000005,x,千代田区丸の内\r\n");
  const Outcome o = Fill({path, "--no-header", "--address", "3", "--code", "1"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadTable(files.Path("nohead_郵便番号.csv")),
            (Table{{"1000005", "x", "千代田区丸の内", "一致", "100-0005", "東京都千代田区丸の内", ""}}));
}

TEST_F(FillCli, ARaggedRowIsKeptAsItIsAndFlagged) {
  const std::string path = Write("ragged.csv", "住所,メモ\r\n千代田区丸の内\r\n千代田区丸の内,a,b\r\n");
  const Outcome o = Fill({path});
  EXPECT_EQ(o.status, 3) << o.err;
  const Table out = ReadTable(files.Path("ragged_郵便番号.csv"));
  ASSERT_EQ(out.size(), 3u);
  // The short row gains an empty field, so that the added columns stand
  // under their names; the long row keeps all of its fields.
  EXPECT_EQ(out[1], (std::vector<std::string>{"千代田区丸の内", "", "確定", "100-0005", "東京都千代田区丸の内",
                                              "列の数が1で、見出しの2と違う"}));
  EXPECT_EQ(std::vector<std::string>(out[2].begin(), out[2].begin() + 4),
            (std::vector<std::string>{"千代田区丸の内", "a", "b", "確定"}));
  EXPECT_NE(out[2][6].find("列の数が3"), std::string::npos);
}

TEST_F(FillCli, RefusesWhatItCannotFillAndWritesNothing) {
  // A part read whole that expands a thousand times (a sheet is read as a
  // stream, bounded by what is kept of it).
  auto bomb = WorkbookParts("<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>");
  bomb.emplace_back("xl/sharedStrings.xml", "<sst><si><t>" + std::string(30 << 20, ' ') + "</t></si></sst>");
  const struct {
    const char* name;
    const char* file;
    std::string bytes;  // "" for a workbook made below
    std::vector<std::pair<std::string, std::string>> zip;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"a binary file", "photo.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, {}, "binary"},
      {"an unterminated quote", "open.csv", "住所,メモ\r\n千代田区丸の内,\"a\r\nb\r\n", {}, {}, "line 2"},
      {"an empty file", "empty.csv", "", {}, {}, "empty"},
      {"only a header", "head.csv", "住所,郵便番号\r\n", {}, {}, "only its header"},
      {"no address or code column", "names.csv", "氏名,電話\r\n山田,03\r\n", {}, {}, "--address"},
      {"an .xlsx that is not a zip", "text.xlsx", "住所\r\n千代田区\r\n", {}, {}, "not an .xlsx"},
      {"broken sheet XML", "broken.xlsx", "",
       WorkbookParts("<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>住所</t></is></c></row><row r="),
       {}, "broken XML"},
      {"a zip bomb", "bomb.xlsx", "", bomb, {}, "zip bomb"},
      {"--output the input itself", "same.csv", "住所\r\n千代田区丸の内\r\n", {}, {"--output", "same.csv"},
       "never written over"},
      {"a column asked for that is not there", "cols.csv", "住所\r\n千代田区丸の内\r\n", {}, {"--code", "郵便"},
       "no column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.zip.empty()) dir.Write(c.file, c.bytes);
    else WriteZip(dir.Path(c.file), c.zip);
    const std::vector<std::string> before = dir.Entries();
    std::vector<std::string> args{dir.Path(c.file)};
    for (const auto& a : c.args) args.push_back(a == c.file ? dir.Path(a) : a);
    const Outcome o = Fill(args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(dir.Entries(), before) << "nothing written";
  }
}

// A list is personal data: its copy only ever a regular file, never more
// open than the list, and no partial copy left behind.
TEST_F(FillCli, TheOutputIsOnlyARegularFileAndNeverMoreOpenThanTheList) {
  const std::string list = Write("private.csv", "住所\r\n千代田区丸の内\r\n");
  ASSERT_EQ(::mkfifo(files.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(files.Path("folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(files.Path("fifo").c_str(), files.Path("link-to-fifo").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", files.Path("link-to-null").c_str()), 0);
  const std::vector<std::string> before = files.Entries();
  for (const char* output : {"fifo", "folder", "link-to-fifo", "link-to-null"}) {
    SCOPED_TRACE(output);
    const Outcome o = Fill({list, "--output", files.Path(output)});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("not a regular file"), std::string::npos) << o.err;
    EXPECT_EQ(files.Entries(), before) << "nothing written, nothing left";
  }
  struct stat st {};
  ASSERT_EQ(::lstat(files.Path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO left as it was";

  auto modeOf = [](const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_mode & 0777 : 01000u;
  };
  const struct {
    const char* name;
    mode_t input;
    mode_t existingOutput;  // 0: none
    mode_t output;
  } cases[] = {
      {"a private list gives a private copy", 0600, 0, 0600},
      {"a list for its group", 0640, 0, 0640},
      {"an open list: what any new file gets", 0666, 0, 0644},
      {"an output made private stays so", 0644, 0600, 0600},
      {"an existing output never more open than the list", 0600, 0644, 0600},
  };
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(list.c_str(), c.input);
    const std::string out = files.Path("mode-out.csv");
    ::unlink(out.c_str());
    if (c.existingOutput) {
      files.Write("mode-out.csv", "old");
      ::chmod(out.c_str(), c.existingOutput);
    }
    const Outcome o = Fill({list, "--output", out});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(modeOf(out), c.output);
  }
  ::umask(mask);
}

namespace {

// A fill started and left running, to be sent a signal.
pid_t StartFill(const std::vector<std::string>& args, const TempDir& scratch) {
  std::vector<std::string> argv{BREVANTO_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, scratch.Path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, scratch.Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// True once a hidden temporary file shows in `dir` (within ten seconds).
bool TemporaryFileAppears(const TempDir& dir) {
  for (int i = 0; i < 10000; ++i) {
    for (const auto& e : dir.Entries())
      if (e[0] == '.') return true;
    ::usleep(1000);
  }
  return false;
}

}  // namespace

TEST_F(FillCli, ASignalLeavesNoPartialCopyAndAKilledFillsIsRemovedNextTime) {
  // Enough rows that the fill is still writing when the signal comes.
  std::string csv = "住所,メモ\r\n";
  for (int i = 0; i < 300000; ++i) csv += "千代田区丸の内1-9-1,row " + std::to_string(i) + "\r\n";
  const std::string list = Write("big.csv", csv);
  const std::vector<std::string> before = files.Entries();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const pid_t pid = StartFill({"fill", "--data", data.Path(), list}, scratch);
    ASSERT_GT(pid, 0);
    const bool appeared = TemporaryFileAppears(files);
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(appeared);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal, as a program should be";
    EXPECT_EQ(WTERMSIG(status), sig);
    if (sig != SIGKILL) {
      EXPECT_EQ(files.Entries(), before) << "the partial copy removed";
    }
  }
  EXPECT_EQ(files.Entries().size(), before.size() + 1) << "a SIGKILL cannot be caught";
  // The next fill in that folder, of another list, removes what the killed
  // one left, and nothing that is not a fill's.
  Write(".notes.txt.Ab12Cd", "another program's save");
  const Outcome o = Fill({Write("small.csv", "住所\r\n千代田区丸の内1-9-1\r\n")});
  EXPECT_EQ(o.status, 0) << o.err;
  std::vector<std::string> after = before;
  for (const char* name : {".notes.txt.Ab12Cd", "small.csv", "small_郵便番号.csv"}) after.push_back(name);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(files.Entries(), after);
  EXPECT_EQ(brevanto::ReadFileBytes(list), csv) << "the list as it was";
}

TEST_F(FillCli, ReadsTheListAsItsBytesSayAndWritesTheAddressAsWritten) {
  // UTF-8 but for one stray byte: refused, naming the line, never read as CP932.
  std::string utf8 = "住所\r\n";
  for (int i = 0; i < 1000; ++i) utf8 += "千代田区丸の内\r\n";
  std::string stray = utf8 + "\xff\r\n";
  Outcome o = Fill({Write("stray.csv", stray)});
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.err.find("line 1002"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("not UTF-8"), std::string::npos) << o.err;
  EXPECT_EQ(files.Entries(), std::vector<std::string>{"stray.csv"});
  // A CP932 list with one character UTF-8 could read by chance stays CP932.
  o = Fill({Write("sjis.csv", J("住所\r\n千代田区丸の内\r\n") + "\xC3\xA9\r\n")});
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_EQ(brevanto::ReadFileBytes(files.Path("sjis_郵便番号.csv")).substr(0, 4), J("住所"));

  // The rest of the address as the person wrote it: characters CP932
  // lacks kept, katakana the matching folds unfolded, no line break first.
  const struct {
    const char* written;
    const char* result;
    const char* rest;  // 番地以降
  } cases[] = {
      {"千代田区丸の内1-9-1 𠮷野家ビル", "東京都千代田区丸の内1-9-1 𠮷野家ビル", "1-9-1 𠮷野家ビル"},
      {"千代田区丸の内 Café 2F", "東京都千代田区丸の内Café 2F", "Café 2F"},
      {"千代田区丸の内１－９－１ウエストビル", "東京都千代田区丸の内1-9-1 ウエストビル", "1-9-1 ウエストビル"},
      {"千代田区丸の内\r\n1-9-1", "東京都千代田区丸の内1-9-1", "1-9-1"},
  };
  Table input{{"住所"}};
  for (const auto& c : cases) input.push_back({c.written});
  o = Fill({Write("asread.csv", CsvText(input)), "--split"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Table out = ReadTable(files.Path("asread_郵便番号.csv"));
  ASSERT_EQ(out.size(), input.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].written);
    EXPECT_EQ(out[i + 1][3], cases[i].result);
    EXPECT_EQ(out[i + 1][8], cases[i].rest);
  }
  // An unknown town named as written in 備考, not as folded.
  o = Fill({Write("unknown.csv", "住所\r\n札幌市中央区ウエストビル\r\n")});
  const Table unknown = ReadTable(files.Path("unknown_郵便番号.csv"));
  ASSERT_EQ(unknown.size(), 2u) << o.err;
  EXPECT_EQ(unknown[1][4].find("工"), std::string::npos) << unknown[1][4];
}
