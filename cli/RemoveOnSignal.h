// Ctrl-C, SIGTERM or a closed terminal during a fill or an update: the
// output's temporary file (an update's downloads) is removed before the
// program ends as the signal says, so that no partial copy of a list, no
// partial download, is left beside it. (A SIGKILL cannot be caught; the next
// fill of the same output, the next import or update, removes what it left.)
#pragma once

#include <signal.h>

#include <string>

namespace brevanto::cli {

class RemoveOnSignal {
 public:
  // Installs the handler for SIGINT, SIGTERM and SIGHUP.
  RemoveOnSignal();
  // Puts the earlier handlers back.
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

  // The file to remove should a signal come; "" for none.
  static void Set(const std::string& path);
  // One more file to remove (an update holds two downloads at once), and
  // one no longer to remove. A file beyond kMaxFiles, or with a path too
  // long to hold, is left to the next run.
  static void Add(const std::string& path);
  static void Drop(const std::string& path);
  static constexpr size_t kMaxFiles = 4;

  // While one lives the signals wait: a temporary file made meanwhile is
  // registered (Set) before a signal can end the program, which would
  // otherwise leave a file made but not yet registered.
  class Deferred {
   public:
    Deferred();
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

   private:
    sigset_t earlier_;
  };
};

}  // namespace brevanto::cli
