// brevanto-cli update as a person runs it: the output, the exit status, the
// new date in info, and a failure's one Japanese sentence.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <thread>

#include "files/FileLayout.h"
#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/cli/RunProgram.h"
#include "tests/update/UpdateTestSupport.h"

namespace {

bool HoldsHiddenFiles(const TempDir& dir) {
  for (const auto& name : dir.Entries())
    if (name[0] == '.') return true;
  return false;
}

Outcome Cli(const std::vector<std::string>& args, const TempDir& scratch) {
  std::vector<std::string> env{"LC_ALL=C", "BREVANTO_UPDATE_TIMEOUT=1", "HOME=" + scratch.Path()};
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  return RunProgram(BREVANTO_CLI, args, scratch, cenv.data());
}

TEST(UpdateCommand, FetchesANewerMonthAndSaysWhenTheDataIsCurrent) {
  TempDir served, data, scratch;
  PublishMonth(served, false);
  TPostalServer server(served.Path());
  const std::vector<std::string> update{"update",
                                        "--data",
                                        data.Path(),
                                        "--area-url",
                                        server.Url("/files/utf_ken_all.zip"),
                                        "--org-url",
                                        server.Url("/files/jigyosyo.zip")};
  Outcome o = Cli(update, scratch);
  ASSERT_EQ(o.status, 0) << o.err;
  // The test server's address is http: said.
  EXPECT_NE(o.out.find("fetched " + server.Url("/files/utf_ken_all.zip") + " ("), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" bytes, over unencrypted http)\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("updated: the data is now of area 2026-05-22, org 2026-05-26"), std::string::npos) << o.out;

  o = Cli(update, scratch);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("not changed: " + server.Url("/files/jigyosyo.zip")), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("the data is current (area 2026-05-22, org 2026-05-26)"), std::string::npos) << o.out;

  PublishMonth(served, true);
  o = Cli(update, scratch);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("area 2026-06-26, org 2026-06-26"), std::string::npos) << o.out;
  o = Cli({"info", "--data", data.Path()}, scratch);
  EXPECT_EQ(o.out, "area\t" + std::to_string(2 + kFillerAreas) + "\t2026-06-26\t" + data.Path("KadrelA.txt") +
                       "\norg\t" + std::to_string(3 + kFillerOrgs) + "\t2026-06-26\t" + data.Path("KadrelO.txt") +
                       "\n");
  o = Cli({"search", "--data", data.Path(), "--mode", "code7", "1000004"}, scratch);
  EXPECT_EQ(o.status, 0);
  o = Cli({"search", "--data", data.Path(), "--mode", "code7", "1000002"}, scratch);
  EXPECT_EQ(o.status, 1);
}

TEST(UpdateCommand, AFailureIsOneJapaneseSentenceAndStatus2) {
  TempDir served, data, scratch;
  PublishMonth(served, false);
  TPostalServer server(served.Path());
  const std::string hostPort = server.Url("").substr(7);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string sentence;
  } cases[] = {
      {"404",
       {"--area-url", server.Url("/status/404"), "--org-url", ""},
       "brevanto-cli: サーバーがエラー 404 を返したため、「" + server.Url("/status/404") +
           "」をダウンロードできませんでした。\n"},
      {"no answer",
       {"--area-url", server.Url("/hang"), "--org-url", ""},
       "brevanto-cli: サーバー「" + hostPort + "」から応答がないため、ダウンロードを打ち切りました。\n"},
      // Four bytes a second: only the time limit ends it.
      {"a drip past the time limit",
       {"--time-limit", "2", "--area-url", server.Url("/drip"), "--org-url", ""},
       "brevanto-cli: 「" + server.Url("/drip") +
           "」のダウンロードが制限時間（2 秒）内に終わらなかったため、打ち切りました。\n"},
      {"a redirect to a file",
       {"--area-url", server.Url("/goto/file:///etc/passwd"), "--org-url", ""},
       "brevanto-cli: 「" + server.Url("/goto/file:///etc/passwd") +
           "」の転送先「file:///etc/passwd」は http:// か https:// "
           "のアドレスではないため、ダウンロードを打ち切りました。\n"},
      {"no address at all",
       {"--area-url", "", "--org-url", ""},
       "brevanto-cli: 地域と事業所のアドレスがどちらも空のため、更新するデータがありません。\n"},
      {"a password with #",
       {"--area-url", "http://reader:pa#ss@" + hostPort + "/files/utf_ken_all.zip", "--org-url", ""},
       "brevanto-cli: アドレス「http://" + hostPort +
           "/files/utf_ken_all.zip」は http:// か https:// で始まる正しいアドレスではありません。\n"},
      {"a time limit of no time",
       {"--time-limit", "0"},
       "brevanto-cli: --time-limit takes a whole number of seconds from 1 to 86400, not \"0\"\n"},
      {"an option without its value",
       {"--area-url"},
       "brevanto-cli: unknown or incomplete option \"--area-url\" (update takes --data, --area-url, --org-url, "
       "--allow-older and --time-limit)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"update", "--data", data.Path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = Cli(args, scratch);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.sentence);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(data.Entries().empty());
  }
}

// An older month is refused unless asked for, and then said; a readings
// file that cannot be written fails the update, which the next one mends.
TEST(UpdateCommand, AnOlderMonthOnlyWhenAskedAndNoSuccessWithoutItsReadings) {
  TempDir served, data, scratch;
  PublishMonth(served, true);
  TPostalServer server(served.Path());
  const std::vector<std::string> update{
      "update", "--data", data.Path(), "--area-url", server.Url("/files/utf_ken_all.zip"), "--org-url", ""};
  ASSERT_EQ(Cli(update, scratch).status, 0);
  PublishMonth(served, false);
  Outcome o = Cli(update, scratch);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "brevanto-cli: 「" + server.Url("/files/utf_ken_all.zip") +
                "」のデータ（2026-05-22）は今のデータ（2026-06-26）より古い月のものなので、取り込みませんでした（"
                "古い月に戻すときは brevanto-cli update --allow-older で取り込めます）。\n");
  std::vector<std::string> older = update;
  older.push_back("--allow-older");
  o = Cli(older, scratch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(
      o.out.find("rolled back: the area data of 2026-06-26 is replaced by the older 2026-05-22 (--allow-older)\n"),
      std::string::npos)
      << o.out;

  PublishMonth(served, true);
  ::unlink(data.Path("KadrelAR.txt").c_str());
  ASSERT_EQ(::mkdir(data.Path("KadrelAR.txt").c_str(), 0755), 0);
  o = Cli(update, scratch);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("データファイル「" + data.Path("KadrelAR.txt") + "」を書き込めませんでした"), std::string::npos)
      << o.err;
  ASSERT_EQ(::rmdir(data.Path("KadrelAR.txt").c_str()), 0);
  o = Cli(update, scratch);
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("updated: the data is now of area 2026-06-26"), std::string::npos) << o.out;
}

// Ctrl-C, SIGTERM or a closed terminal mid-download: the program ends as
// the signal says and leaves no download; what a SIGKILL left, an import
// removes.
TEST(UpdateCommand, ASignalMidDownloadLeavesNoDownload) {
  TempDir served, data, scratch;
  TPostalServer server(served.Path());
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    std::vector<std::string> args{BREVANTO_CLI,        "update",    "--data", data.Path(), "--area-url",
                                  server.Url("/drip"), "--org-url", ""};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + scratch.Path();
    char* env[] = {home.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    for (int i = 0; i < 200 && !HoldsHiddenFiles(data); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(HoldsHiddenFiles(data)) << "the download did not begin";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // some bytes in
    ::kill(pid, sig);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    if (sig != SIGKILL) {
      EXPECT_FALSE(HoldsHiddenFiles(data));
    }
  }
  ASSERT_TRUE(HoldsHiddenFiles(data));  // SIGKILL's
  const Outcome o = Cli({"import", "--data", data.Path()}, scratch);
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_FALSE(HoldsHiddenFiles(data));
}

// Installed (PREFIX/bin with PREFIX/share/brevanto), the update goes to the
// person's data folder and leaves the installed files alone.
TEST(UpdateCommand, OfAnInstalledProgramGoesToThePersonsFolder) {
  TempDir served, root;
  PublishMonth(served, true);
  TPostalServer server(served.Path());
  brevanto::MakeFolders(root.Path("usr/bin/"));
  brevanto::MakeFolders(root.Path("usr/share/brevanto/"));
  root.Write("usr/bin/brevanto-cli", brevanto::ReadFileBytes(BREVANTO_CLI));
  ASSERT_EQ(::chmod(root.Path("usr/bin/brevanto-cli").c_str(), 0755), 0);
  brevanto::MakeFolders(root.Path("usr/libexec/brevanto/"));
  root.Write("usr/libexec/brevanto/brevanto-update", brevanto::ReadFileBytes(BREVANTO_UPDATE));
  ASSERT_EQ(::chmod(root.Path("usr/libexec/brevanto/brevanto-update").c_str(), 0755), 0);
  const std::string installed = "1000002\r\nTOKYO\r\n";
  root.Write("usr/share/brevanto/KadrelA.txt", installed);
  std::vector<std::string> env{"LC_ALL=C", "HOME=" + root.Path("home"), "XDG_DATA_HOME=" + root.Path("data")};
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  const Outcome o =
      RunProgram(root.Path("usr/bin/brevanto-cli"),
                 {"update", "--area-url", server.Url("/files/utf_ken_all.zip"), "--org-url", ""}, root, cenv.data());
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("wrote " + root.Path("data/brevanto/KadrelA.txt")), std::string::npos) << o.out;
  EXPECT_EQ(brevanto::ReadFileBytes(root.Path("usr/share/brevanto/KadrelA.txt")), installed);
  EXPECT_TRUE(brevanto::FileFound(root.Path("data/brevanto/KadrelU.txt")));

  // The helper run by itself decides the same folder, never its own, and
  // answers --help.
  ::unlink(root.Path("data/brevanto/KadrelU.txt").c_str());
  const std::string helper = root.Path("usr/libexec/brevanto/brevanto-update");
  Outcome alone =
      RunProgram(helper, {"--area-url", server.Url("/files/utf_ken_all.zip"), "--org-url", ""}, root, cenv.data());
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find("wrote " + root.Path("data/brevanto/KadrelA.txt")), std::string::npos) << alone.out;
  EXPECT_FALSE(brevanto::FileFound(root.Path("usr/libexec/brevanto/KadrelA.txt")));
  alone = RunProgram(helper, {"--help"}, root, cenv.data());
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.out.rfind("Usage: brevanto-update ", 0), 0u) << alone.out;
  EXPECT_NE(alone.out.find("--allow-older"), std::string::npos);
  EXPECT_NE(alone.out.find("--time-limit SECONDS"), std::string::npos);
}

}  // namespace
