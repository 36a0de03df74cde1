// Ctrl-C, SIGTERM or a closed terminal during a fill: the output's
// temporary file is removed before the program ends as the signal says, so
// that no partial copy of a list is left beside it. (A SIGKILL cannot be
// caught; the next fill of the same output removes what it left.)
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
