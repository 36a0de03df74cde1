// Which data folder brevanto-cli reads and writes: a copy of the built
// program set up as an installed one (PREFIX/bin with PREFIX/share/brevanto),
// run by a person whose home is a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "files/FileLayout.h"
#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"
#include "text/Cp932.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Runs `program` with `args` and only the environment `env`.
Outcome RunProgram(const std::string& program, const Lines& args, Lines env, const TempDir& scratch) {
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  return ::RunProgram(program, args, scratch, cenv.data());
}

void WriteArea(const TempDir& root, const std::string& dir, const std::string& code, const std::string& address) {
  root.Write(dir + "KadrelA.txt", CrLf({code, J(address)}));
}

// brevanto-cli installed as PREFIX/bin/brevanto-cli, with PREFIX/share/brevanto/.
void InstallCli(const TempDir& root) {
  MakeFolders(root.Path("usr/bin/"));
  MakeFolders(root.Path("usr/share/brevanto/"));
  root.Write("usr/bin/brevanto-cli", ReadFileBytes(BREVANTO_CLI));
  ASSERT_EQ(::chmod(root.Path("usr/bin/brevanto-cli").c_str(), 0755), 0);
}

}  // namespace

TEST(CliLayout, DataFolderOfAnInstalledProgram) {
  struct Row {
    const char* name;
    bool personHasData;
    Lines args;            // after "search"
    std::string wantLine;  // the one result line, UTF-8
  } rows[] = {
      {"installed data until the person imports", false, {"千代田"}, "1000001 東京都千代田区千代田"},
      {"the person's data once there", true, {"千代田"}, "1000002 東京都千代田区皇居外苑"},
      {"--data names the folder", true, {"--data", "elsewhere", "千代田"}, "1000003 東京都千代田区大手町"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir root;
    ASSERT_NO_FATAL_FAILURE(InstallCli(root));
    WriteArea(root, "usr/share/brevanto/", "1000001", "東京都千代田区千代田");
    if (row.personHasData) {
      MakeFolders(root.Path("home/.local/share/brevanto/"));
      WriteArea(root, "home/.local/share/brevanto/", "1000002", "東京都千代田区皇居外苑");
    }
    MakeFolders(root.Path("elsewhere/"));
    WriteArea(root, "elsewhere/", "1000003", "東京都千代田区大手町");

    Lines args{"search"};
    for (const std::string& a : row.args) args.push_back(a == "elsewhere" ? root.Path("elsewhere") : a);
    const Outcome o =
        RunProgram(root.Path("usr/bin/brevanto-cli"), args, {"HOME=" + root.Path("home"), "LC_ALL=C"}, root);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, row.wantLine + "\n");
  }
}

// An import without --data writes into the person's folder, made on demand
// and started from the installed data, and leaves the installed files alone.
TEST(CliLayout, ImportOfAnInstalledProgramGoesToThePersonsFolder) {
  TempDir root;
  ASSERT_NO_FATAL_FAILURE(InstallCli(root));
  WriteArea(root, "usr/share/brevanto/", "1000001", "東京都千代田区千代田");
  const std::string org = CrLf({"1008798", J("東京都千代田区霞が関"), J("(株)郵便")});
  root.Write("usr/share/brevanto/KadrelO.txt", org);
  root.Write("KEN_ALL.CSV", J("13101,\"100  \",\"1000005\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\","
                              "\"丸の内\",0,0,0,0,0,0\r\n"));
  const Lines env{"HOME=" + root.Path("home"), "XDG_DATA_HOME=" + root.Path("data"), "LC_ALL=C"};

  const Outcome o =
      RunProgram(root.Path("usr/bin/brevanto-cli"), {"import", "--area", root.Path("KEN_ALL.CSV")}, env, root);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "wrote " + root.Path("data/brevanto/KadrelA.txt") + "\nwrote " +
                       root.Path("data/brevanto/KadrelAT.bin") + "\n");
  EXPECT_EQ(ReadFileBytes(root.Path("data/brevanto/KadrelO.txt")), org);
  EXPECT_EQ(ReadFileBytes(root.Path("usr/share/brevanto/KadrelA.txt")), CrLf({"1000001", J("東京都千代田区千代田")}));

  const Outcome search = RunProgram(root.Path("usr/bin/brevanto-cli"), {"search", "千代田"}, env, root);
  EXPECT_EQ(search.out, "1000005 東京都千代田区丸の内\n1008798 東京都千代田区霞が関 (株)郵便\n");
}
