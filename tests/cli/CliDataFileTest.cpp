// brevanto-cli and the data files under it: a file that another program
// rewrites while a batch runs, and a data file that is no file at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A brevanto-cli process with pipes on its standard input and output.
class CliProcess {
 public:
  explicit CliProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    std::vector<std::string> argv{BREVANTO_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~CliProcess() {
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }

  // Sends one batch query and reads its answer: the header line and the
  // lines it announces.
  std::string Ask(const std::string& query) {
    const std::string line = query + "\n";
    if (::write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "(write failed)";
    std::string answer;
    size_t lines = 0, wanted = 1;
    while (lines < wanted) {
      char c;
      if (::read(fromChild_, &c, 1) != 1) return answer + "(end of output)";
      answer.push_back(c);
      if (c != '\n') continue;
      if (++lines == 1) wanted += std::stoul(answer.substr(answer.rfind(' ') + 1));
    }
    return answer;
  }

  // Ends its input and returns its exit status.
  int Finish() {
    ::close(toChild_);
    toChild_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

// Runs `work` in a child process and returns how long it took, or a
// negative time when it did not finish within `limit` (then it is killed).
double SecondsInChild(void (*work)(const std::string&), const std::string& path, double limit) {
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    work(path);
    ::_exit(0);
  }
  for (;;) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return std::chrono::duration<double>(Clock::now() - start).count();
    if (std::chrono::duration<double>(Clock::now() - start).count() > limit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return -1;
    }
    ::usleep(1000);
  }
}

void TruncateAndRewrite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) ::_exit(1);
  const std::string other = CrLf({"9999999", J("沖縄県那覇市")});
  if (::write(fd, other.data(), other.size()) < 0) ::_exit(1);
  ::close(fd);
}

}  // namespace

// A batch stopped with its data loaded holds up no other program that
// writes the data file, and after it goes on it answers from what it loaded.
TEST(CliDataFile, AStoppedBatchHoldsUpNoWriterAndKeepsItsData) {
  TempDir dir;
  dir.Write("KadrelA.txt", CrLf({"1000001", J("東京都千代田区千代田"), "1000005", J("東京都千代田区丸の内")}));
  CliProcess cli({"search", "--data", dir.Path(), "--batch", "--mode", "address"});
  ASSERT_GT(cli.Pid(), 0);
  const std::string before = cli.Ask("丸の内");
  ASSERT_EQ(before, "= 0 1\n1000005 東京都千代田区丸の内\n");

  ASSERT_EQ(::kill(cli.Pid(), SIGSTOP), 0);
  const double seconds = SecondsInChild(TruncateAndRewrite, dir.Path("KadrelA.txt"), 10);
  ASSERT_EQ(::kill(cli.Pid(), SIGCONT), 0);
  EXPECT_GE(seconds, 0) << "the writer was held up";
  std::cout << "the writer took " << seconds * 1000 << " ms\n";

  EXPECT_EQ(cli.Ask("丸の内"), before);
  EXPECT_EQ(cli.Ask("千代田"), "= 0 2\n1000001 東京都千代田区千代田\n1000005 東京都千代田区丸の内\n");
  EXPECT_EQ(cli.Finish(), 0);
}

// A FIFO (or any file that is not a regular file) in place of a data file
// is refused at once, naming it, never waited on.
TEST(CliDataFile, ADataFileThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir, scratch;
  ASSERT_EQ(::mkfifo(dir.Path("KadrelA.txt").c_str(), 0644), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"search", "--data", dir.Path(), "x"}, {"info", "--data", dir.Path()}}) {
    SCOPED_TRACE(args[0]);
    // A program that waited on the FIFO would hang the test: a writer that
    // opens it after a while lets it go on, and the test fails.
    const pid_t opener = ::fork();
    if (opener == 0) {
      ::sleep(10);
      const int fd = ::open(dir.Path("KadrelA.txt").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ::_exit(0);
    }
    const auto start = Clock::now();
    const Outcome o = RunProgram(BREVANTO_CLI, args, scratch, environ);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(opener, SIGKILL);
    ::waitpid(opener, nullptr, 0);
    EXPECT_LT(seconds, 10) << "it waited on the FIFO";
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("not a regular file: \"" + dir.Path("KadrelA.txt") + "\""), std::string::npos) << o.err;
  }
}
