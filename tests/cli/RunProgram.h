// Runs a program as a whole process for the command-line tests, with its
// standard streams in files of a scratch folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "tests/TempDir.h"

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Where the child's standard output goes.
enum class Sink { File, DevFull, ClosedPipe, ClosedPipeSigpipeIgnored };

// Runs `program` with `args`, `input` on its standard input and the
// environment `env` (a null-ended array, as `environ`); stdout (unless
// `sink` says otherwise) and stderr go to files in `scratch`.
inline Outcome RunProgram(const std::string& program, const std::vector<std::string>& args, const TempDir& scratch,
                          char* const* env, const std::string& input = "", Sink sink = Sink::File) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const std::string outPath = scratch.Path("stdout"), errPath = scratch.Path("stderr"), inPath = scratch.Path("stdin");
  scratch.Write("stdin", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (sink == Sink::File || sink == Sink::DevFull) {
    const char* out = sink == Sink::File ? outPath.c_str() : "/dev/full";
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else if (::pipe(pipeEnds) == 0) {
    ::close(pipeEnds[0]);  // nobody will ever read
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // An ignored signal stays ignored in the child.
  const auto oldSigpipe = ::signal(SIGPIPE, sink == Sink::ClosedPipeSigpipeIgnored ? SIG_IGN : SIG_DFL);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), env) == 0) {
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = sink == Sink::File ? brevanto::ReadFileBytes(outPath) : "";
    o.err = brevanto::ReadFileBytes(errPath);
  }
  ::signal(SIGPIPE, oldSigpipe);
  posix_spawn_file_actions_destroy(&actions);
  return o;
}
