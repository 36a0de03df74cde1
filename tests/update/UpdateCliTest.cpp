// brevanto-cli update as a person runs it: the output, the exit status, the
// new date in info, and a failure's one Japanese sentence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "files/FileLayout.h"
#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/cli/RunProgram.h"
#include "tests/update/UpdateTestSupport.h"

namespace {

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
  EXPECT_NE(o.out.find("fetched " + server.Url("/files/utf_ken_all.zip")), std::string::npos) << o.out;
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
  EXPECT_EQ(o.out, "area\t2\t2026-06-26\t" + data.Path("KadrelA.txt") + "\norg\t2\t2026-06-26\t" +
                       data.Path("KadrelO.txt") + "\n");
  o = Cli({"search", "--data", data.Path(), "--mode", "code7", "1000004"}, scratch);
  EXPECT_EQ(o.status, 0);
  o = Cli({"search", "--data", data.Path(), "--mode", "code7", "1000002"}, scratch);
  EXPECT_EQ(o.status, 1);
}

TEST(UpdateCommand, AFailureIsOneJapaneseSentenceAndStatus2) {
  TempDir served, data, scratch;
  PublishMonth(served, false);
  TPostalServer server(served.Path());
  const struct {
    const char* name;
    std::string url;
    std::string sentence;
  } cases[] = {
      {"404", server.Url("/status/404"),
       "brevanto-cli: サーバーがエラー 404 を返したため、「" + server.Url("/status/404") +
           "」をダウンロードできませんでした。\n"},
      {"no answer", server.Url("/hang"),
       "brevanto-cli: サーバー「" + server.Url("").substr(7) +
           "」から応答がないため、ダウンロードを打ち切りました。\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Cli({"update", "--data", data.Path(), "--area-url", c.url, "--org-url", ""}, scratch);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, c.sentence);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(data.Entries().empty());
  }
  const Outcome o = Cli({"update", "--data", data.Path(), "--area-url"}, scratch);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("update takes --data, --area-url and --org-url"), std::string::npos);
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
}

}  // namespace
