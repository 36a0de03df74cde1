// Removing a temporary file when a signal ends the program.
#include "cli/RemoveOnSignal.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace brevanto::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gEarlier[std::size(kSignals)];

// Written only while the signals are blocked, read only by the handler.
char gPaths[RemoveOnSignal::kMaxFiles][4096];
volatile sig_atomic_t gHave[RemoveOnSignal::kMaxFiles] = {};

// Only async-signal-safe calls: unlink, sigaction, raise.
extern "C" void RemoveAndEnd(int sig) {
  for (size_t i = 0; i < RemoveOnSignal::kMaxFiles; ++i)
    if (gHave[i]) ::unlink(gPaths[i]);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(sig, &plain, nullptr);
  // Pending until the handler returns, then ends the program as the
  // signal would have.
  ::raise(sig);
}

sigset_t Blocked() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

RemoveOnSignal::RemoveOnSignal() {
  struct sigaction act {};
  act.sa_handler = RemoveAndEnd;
  act.sa_mask = Blocked();
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], nullptr, &gEarlier[i]);
    // A signal the shell had the program ignore (nohup, a background
    // job) stays ignored.
    if (gEarlier[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &act, nullptr);
  }
}

RemoveOnSignal::~RemoveOnSignal() {
  Set(std::string());
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gEarlier[i], nullptr);
}

namespace {

// Changes the list with the signals blocked, so that the handler never sees
// a path half copied.
template <class Change>
void WithSignalsBlocked(Change change) {
  const sigset_t set = Blocked();
  sigset_t old;
  ::sigprocmask(SIG_BLOCK, &set, &old);
  change();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void RemoveOnSignal::Set(const std::string& path) {
  WithSignalsBlocked([] {
    for (auto& have : gHave) have = 0;
  });
  Add(path);
}

void RemoveOnSignal::Add(const std::string& path) {
  if (path.empty() || path.size() >= sizeof gPaths[0]) return;
  WithSignalsBlocked([&path] {
    for (size_t i = 0; i < kMaxFiles; ++i) {
      if (gHave[i]) continue;
      std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
      gHave[i] = 1;
      return;
    }
  });
}

void RemoveOnSignal::Drop(const std::string& path) {
  WithSignalsBlocked([&path] {
    for (size_t i = 0; i < kMaxFiles; ++i)
      if (gHave[i] && path == gPaths[i]) gHave[i] = 0;
  });
}

RemoveOnSignal::Deferred::Deferred() {
  const sigset_t set = Blocked();
  ::sigprocmask(SIG_BLOCK, &set, &earlier_);
}

// A signal that came meanwhile is handled here, the file registered.
RemoveOnSignal::Deferred::~Deferred() { ::sigprocmask(SIG_SETMASK, &earlier_, nullptr); }

}  // namespace brevanto::cli
