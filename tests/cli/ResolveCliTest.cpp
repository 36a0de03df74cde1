// brevanto-cli resolve as a user runs it: one address, or a whole list of
// them a line at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "postal/Kadrel.h"
#include "tests/TempDir.h"
#include "tests/cli/RunProgram.h"
#include "text/Cp932.h"

// Declared so that Resolve can hand this test's own environment to the spawned program, which then
// sees the same variables as the test.
extern char** environ;

namespace {

using Lines = std::vector<std::string>;

// Puts the "resolve" subcommand before `args` and runs BREVANTO_CLI as a separate process through
// RunProgram, with `input` written to its standard input. The status is the exit code, or 128 plus
// the signal number when the process is killed. The stdin, stdout and stderr files in `scratch`
// are overwritten on each call, so an Outcome holds only the latest run.
Outcome Resolve(const Lines& args, const TempDir& scratch, const std::string& input = "") {
  Lines all{"resolve"};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(BREVANTO_CLI, all, scratch, environ, input);
}

// A small area file: a town split by 丁目, a building with its floors.
void WriteData(const TempDir& dir) {
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006805", "東京都千代田区丸の内JPタワー(5階)"},
      {"3800000", "長野県長野市"},
      {"3800001", "長野県長野市本町(1〜3丁目)"},
      {"3800002", "長野県長野市本町(その他)"},
  };
  std::string text;
  // Each record becomes two lines, the code and then the name, each converted from UTF-8 to CP932
  // and ended by "\r\n"; the seven records give fourteen lines, an even count as the reader needs.
  for (const auto& r : records) text += brevanto::Utf8ToCp932(r[0]) + "\r\n" + brevanto::Utf8ToCp932(r[1]) + "\r\n";
  dir.Write("KadrelA.txt", text);
}

// Splits on '\n' only, so a '\r' would stay in a piece. "a\nb\n" and "a\nb" both give {"a","b"},
// "\n\n" gives {"",""}, and "" gives no lines.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n') {
      lines.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  // Keeps a last line that has no line end, which would otherwise be dropped.
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

}  // namespace

// Status 0 comes with one exact code. Status 3 lists the candidates, one per line. Status 1 means
// no code was found. The data was written with 〜 but the expected answers read ～, the character
// the program gives back after the CP932 round trip.
TEST(ResolveCli, OneAddressGivesItsLinesAndTellsHowSureByItsStatus) {
  TempDir data, scratch;
  WriteData(data);
  struct Row {
    const char* address;
    int status;
    std::string out;
  } rows[] = {
      {"東京都千代田区丸の内1-9-1", 0, "1000005 東京都千代田区丸の内\n"},
      {"千代田区丸の内1-9-1 JPタワー 5F", 0, "1006805 東京都千代田区丸の内JPタワー(5階)\n"},
      {"長野市本町2-1", 0, "3800001 長野県長野市本町(1～3丁目)\n"},
      {"長野市本町", 3, "3800002 長野県長野市本町(その他)\n3800001 長野県長野市本町(1～3丁目)\n"},
      {"大阪市北区梅田3丁目1-1", 1, ""},
      {"", 1, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.address);
    // Each call reuses the same scratch files, which is why the outcome is checked before the next
    // run.
    const Outcome o = Resolve({"--data", data.Path(), r.address}, scratch);
    EXPECT_EQ(o.status, r.status);
    EXPECT_EQ(o.out, r.out);
  }
  // A digital address gets no code and status 1, but its output names デジタルアドレス.
  const Outcome digital = Resolve({"--data", data.Path(), "A7E-2FK2"}, scratch);
  EXPECT_EQ(digital.status, 1);
  EXPECT_NE(digital.out.find("デジタルアドレス"), std::string::npos);
  // With --cp932, the argument is read as CP932 bytes and the answer is written in CP932 as well.
  const Outcome raw = Resolve({"--data", data.Path(), "--cp932", brevanto::Utf8ToCp932("千代田区丸の内")}, scratch);
  EXPECT_EQ(raw.out, brevanto::Utf8ToCp932("1000005 東京都千代田区丸の内\n"));
}

TEST(ResolveCli, ErrorsAreStatusTwoWithAMessage) {
  TempDir data, empty, scratch;
  WriteData(data);
  const Lines cases[] = {
      {"--data", empty.Path(), "千代田区"},            // no data files
      {"--data", data.Path()},                         // nothing to resolve
      {"--data", data.Path(), "--batch", "千代田区"},  // both
      {"--data", data.Path(), "--field", "2", "千代田区"},
      // --field takes a whole number from 1 and nothing that reads as another column.
      {"--data", data.Path(), "--batch", "--field", "0"},
      {"--data", data.Path(), "--batch", "--field", "x"},
      {"--data", data.Path(), "--batch", "--field", "-2"},
      {"--data", data.Path(), "--batch", "--field", "+2"},
      {"--data", data.Path(), "--batch", "--field", "1x3"},
      {"--data", data.Path(), "--batch", "--field", "2.5"},
      {"--data", data.Path(), "--batch", "--field", "0x2"},
      {"--data", data.Path(), "--batch", "--field", " 2"},
      {"--data", data.Path(), "--batch", "--field", ""},
      {"--data", data.Path(), "--batch", "--field", "12345678"},
      {"--data", data.Path(), "--batch", "--field"},
      {"--data", data.Path(), "--bogus", "千代田区"},
      {"--data", data.Path(), "a", "b"},
  };
  for (const auto& args : cases) {
    // Labels each case by its last argument, so each bad --field value shows in a failure; the
    // case with no value shows "--field".
    SCOPED_TRACE(args.back());
    const Outcome o = Resolve(args, scratch);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the program's prefix.
    EXPECT_EQ(o.err.rfind("brevanto-cli: ", 0), 0u) << o.err;
  }
  // One line, a code with no name, leaves an odd line count, which the reader refuses with status
  // 2.
  empty.Write("KadrelA.txt", "1000000\r\n");  // an odd number of lines
  const Outcome odd = Resolve({"--data", empty.Path(), "千代田区"}, scratch);
  EXPECT_EQ(odd.status, 2);
  EXPECT_NE(odd.err.find("odd number of lines"), std::string::npos);
}

TEST(ResolveCli, BatchWritesOneLinePerInputLineInOrder) {
  TempDir data, scratch;
  WriteData(data);
  std::string junk(10240, 'x');
  // The input ends lines with CRLF, LF and a lone CR; the expected output shows that "1234567" and
  // "A7E2FK2" become two lines, so a lone CR ends a line too.
  const std::string input =
      "東京都千代田区丸の内1-9-1\r\n"
      "長野市本町\n"
      "\n"
      "1234567\r"
      "A7E2FK2\n"
      "\xff\xfe\x80\n" +
      junk + "\n" + "長野市本町3丁目";  // no line end at the end
  const Outcome o = Resolve({"--data", data.Path(), "--batch"}, scratch, input);
  // The status is 0 although several lines find nothing; compare the all-empty input at the end of
  // this test, which gives 1.
  EXPECT_EQ(o.status, 0);
  const std::vector<std::string> lines = SplitLines(o.out);
  // Each answer has five tab-separated fields: the input line as read, the codes joined by commas,
  // exact/candidates/none, the name, and a note. An empty line still gets its line.
  const std::vector<std::string> want = {
      "東京都千代田区丸の内1-9-1\t1000005\texact\t東京都千代田区丸の内\t",
      "長野市本町\t3800002,3800001\tcandidates\t長野県長野市本町(その他)\t"
      "the town's codes differ by block number or floor, which the address does not give",
      "\t\tnone\t\t",
      "1234567\t\tnone\t\t",
      "A7E2FK2\t\tnone\tデジタルアドレス\t",
      "\xff\xfe\x80\t\tnone\t\t",
      junk + "\t\tnone\t\t",
      "長野市本町3丁目\t3800001\texact\t長野県長野市本町(1～3丁目)\t",
  };
  EXPECT_EQ(lines, want);

  // Hostile lines each get their line, the input coming back as it was: an
  // address of 10,000 characters, NUL bytes, bytes that are no UTF-8.
  std::string blocks;
  // 5000 repetitions of "1-" give 10,000 characters after the town name.
  for (int i = 0; i < 5000; ++i) blocks += "1-";
  // The length is taken from sizeof minus the terminator, so the NUL stays inside the string;
  // building it from a plain char pointer would stop at the NUL.
  const std::string nulInside("千代田区\0丸の内1-9-1", sizeof "千代田区\0丸の内1-9-1" - 1);
  const std::string hostile = "千代田区丸の内" + blocks + "\n" + nulInside + "\n" + std::string("\0\0\n", 3) +
                              "千代田区丸の内\xff" + "1-9-1\n";
  const Outcome h = Resolve({"--data", data.Path(), "--batch"}, scratch, hostile);
  EXPECT_EQ(h.status, 0);
  const std::vector<std::string> answers = SplitLines(h.out);
  // ASSERT stops the test here, so the indexes below are always in range.
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], "千代田区丸の内" + blocks + "\t1000005\texact\t東京都千代田区丸の内\t");
  // What a NUL inside an address leads to is the reader's to say; the
  // line is there, with its five fields.
  EXPECT_EQ(answers[1].substr(0, nulInside.size() + 1), nulInside + "\t");
  EXPECT_EQ(std::count(answers[1].begin(), answers[1].end(), '\t'), 4);
  // The explicit length of 10 keeps the two leading NUL bytes.
  EXPECT_EQ(answers[2], std::string("\0\0\t\tnone\t\t", 10));
  EXPECT_EQ(answers[3], "千代田区丸の内\xff" "1-9-1\t1000005\texact\t東京都千代田区丸の内\t");

  // A column of a customer list: the whole line comes back, then the answer.
  const Outcome f = Resolve({"--data", data.Path(), "--batch", "--field", "2"}, scratch,
                            "1\t千代田区丸の内1-9-1\tA社\n2\n3\t\tC社\r\n");
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(SplitLines(f.out), (std::vector<std::string>{
                                   "1\t千代田区丸の内1-9-1\tA社\t1000005\texact\t東京都千代田区丸の内\t",
                                   "2\t\tnone\t\t",
                                   "3\t\tC社\t\tnone\t\t",
                               }));

  const Outcome nothing = Resolve({"--data", data.Path(), "--batch"}, scratch, "\n\n");
  // Every line finds nothing here, so the status is 1 even in batch mode.
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.out, "\t\tnone\t\t\n\t\tnone\t\t\n");
}

TEST(ResolveCli, TheWholeCountry) {
  const char* csv = std::getenv("BREVANTO_OFFICIAL_CSV");
  // An unset or empty variable fails the test instead of skipping it; the variable names the
  // folder that holds the official CSV.
  if (!csv || !*csv) FAIL() << "the official KEN_ALL.CSV is not there (data/postal keeps its archive)";
  TempDir data, scratch;
  // Builds the data files in `data` from the full official CSV before resolving.
  brevanto::TqvKadrel::ImportInto(data.Path(), std::string(csv) + "/KEN_ALL.CSV", "", {});
  const Outcome o = Resolve({"--data", data.Path(), "港区六本木6-10-1 六本木ヒルズ森タワー 38F"}, scratch);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "1066138 東京都港区六本木六本木ヒルズ森タワー(38階)\n");
}

// Why an answer is not exact, and what an old address is now: on standard
// error for one address, in a fifth field with --batch.
TEST(ResolveCli, NotesSayWhyAndWhatAnOldAddressIsNow) {
  TempDir data, scratch;
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"3470000", "埼玉県加須市"},
      {"3470105", "埼玉県加須市騎西"},
  };
  std::string text;
  for (const auto& r : records) text += brevanto::Utf8ToCp932(r[0]) + "\r\n" + brevanto::Utf8ToCp932(r[1]) + "\r\n";
  data.Write("KadrelA.txt", text);
  const std::string old = "an old address: 埼玉県北埼玉郡騎西町 is part of 埼玉県加須市 since 2010-03-23";
  // For one address, the old-address note goes to standard error with the "brevanto-cli: note: "
  // prefix, and the status stays 0.
  const Outcome one = Resolve({"--data", data.Path(), "埼玉県北埼玉郡騎西町騎西100"}, scratch);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "3470105 埼玉県加須市騎西\n");
  EXPECT_EQ(one.err, "brevanto-cli: note: " + old + "\n");
  const Outcome unknown = Resolve({"--data", data.Path(), "千代田区架空町1"}, scratch);
  // A town name unknown to the municipality gives status 3 and the municipality's own code, with a
  // note that names the unknown part.
  EXPECT_EQ(unknown.status, 3);
  EXPECT_EQ(unknown.out, "1000000 東京都千代田区\n");
  EXPECT_EQ(unknown.err, "brevanto-cli: note: a name in the address is no town of the municipality (架空町)\n");
  const Outcome batch =
      Resolve({"--data", data.Path(), "--batch"}, scratch, "北埼玉郡騎西町騎西100\n千代田区架空町1\n千代田区丸の内1\n");
  // In batch mode the same notes fill the fifth field, and standard error stays empty.
  EXPECT_EQ(SplitLines(batch.out),
            (std::vector<std::string>{
                "北埼玉郡騎西町騎西100\t3470105\texact\t埼玉県加須市騎西\t" + old,
                "千代田区架空町1\t1000000\tcandidates\t東京都千代田区\ta name in the address is no town of the "
                "municipality (架空町)",
                "千代田区丸の内1\t1000005\texact\t東京都千代田区丸の内\t",
            }));
  EXPECT_EQ(batch.err, "");
}
