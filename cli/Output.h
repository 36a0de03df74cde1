// Standard output, standard error and standard input of brevanto-cli,
// written and read straight through their file descriptors. The program
// does without the C++ streams: setting them up (their locale and its
// facets) cost each start of a one-lookup program more than the lookup.
//
// Standard output knows whether everything written reached its place, so
// that a full disk or a closed file ends the program with status 2 instead
// of a silent success.
#pragma once

#include <string>
#include <string_view>

namespace brevanto::cli {

// Appends to standard output, through a buffer; a long text is written at
// once. After the first write error nothing more is written.
void Print(std::string_view text);
// Room for `size` more bytes at the end of the buffer, for a caller that
// writes its text there itself and then calls Printed with how much it
// wrote; nullptr when `size` is larger than the buffer or output failed.
char* PrintRoom(size_t size);
void Printed(size_t written);
// Writes out what the buffer holds: a script that feeds one query at a time
// waits for each answer.
void FlushOutput();
// True once a write has failed: long outputs stop early.
bool OutputFailed();
// Flushes standard output and returns `status` when all output was written.
// When it was not, prints why on stderr and returns kExitError; a reader
// that went away (EPIPE, as after `| head`) is no error worth a message.
int FinishOutput(int status);

// Writes to standard error at once (a message must not wait for output).
void PrintError(std::string_view text);

// Standard input, byte by byte, through a buffer. Returns false at the end
// of the input or on a read error.
bool ReadInputByte(char& c);

// Reads one line of standard input into `line`. CR LF, LF and a lone CR
// each end a line; the LF after a CR is skipped when it comes (`skipLf`
// carries that from one call to the next), so that a line ended by a lone
// CR is answered without waiting for the next byte. Returns false at the
// end of the input when nothing was read.
bool ReadInputLine(std::string& line, bool& skipLf);

}  // namespace brevanto::cli
