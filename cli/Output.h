// Standard output that knows whether everything written reached its place,
// so that a full disk or a closed file ends the program with status 2 instead
// of a silent success.
#pragma once

namespace brevanto::cli {

// Points std::cout at file descriptor 1 through a buffer that records the
// first write error. Call once, before anything is printed.
void CheckStandardOutput();

// Flushes std::cout and returns `status` when all output was written. When it
// was not, prints why on stderr and returns kExitError; a reader that went
// away (EPIPE, as after `| head`) is no error worth a message.
int FinishOutput(int status);

// True once a write has failed: long outputs stop early.
bool OutputFailed();

}  // namespace brevanto::cli
