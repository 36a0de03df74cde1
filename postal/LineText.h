// The text of a data file as the store keeps it: the file's bytes up to the
// first NUL, read whole into memory of its own, with the count of its lines
// and nothing per line. CR LF, a lone CR and a lone LF each end a line (LF CR
// ends two); a last line without an end counts; a final end adds no empty
// line.
//
// Which line a byte lies on is found by counting line ends from the nearest
// of a few checkpoints (one per 4 KiB, taken while the lines are counted at
// load), so that a search can tell a code line from an address line without
// an index entry per line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileBytes.h"
#include "postal/DataFingerprint.h"

namespace brevanto {

class LineText {
 public:
  // Reads the file whole, counting its lines as each piece arrives. Throws
  // StoreError naming it when it cannot be opened or read, or is not a
  // regular file.
  void Open(const std::string& path);

  std::string_view Text() const { return text_; }
  size_t LineCount() const { return lineCount_; }
  // The fingerprint of Text(), made the first time it is asked for: the
  // files made from a data file (its readings, its town index) are checked
  // against it, each without reading the text again.
  const DataFingerprint& Fingerprint() const;

  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  // The line that holds byte `pos` (a byte of a line, not of a line end).
  size_t LineOf(size_t pos) const;
  // The first byte of the line that holds `pos`; the end of the line (its
  // line end, or the end of the text) from any byte of it.
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;
  // Where the next line begins, given the end of a line.
  size_t AfterLineEnd(size_t end) const;
  // Where line `line` (from 0, less than LineCount()) begins: counted from
  // the last line asked for when it is near, else from a checkpoint.
  size_t LineStartOf(size_t line) const;

  // The first place at or after `from` where `query` begins in Text(), or
  // std::string_view::npos.
  size_t Find(size_t from, std::string_view query) const;

 private:
  class Counter;
  void Take(Counter& counter, std::string_view bytes);
  // Line ends in [from, to): a CR, or an LF that no CR stands before.
  size_t EndsIn(size_t from, size_t to) const;

  FileBytes owned_;  // the file's bytes, when read by Open
  std::string_view text_;
  size_t lineCount_ = 0;
  std::vector<size_t> endsBefore_;  // line ends before each block
  // The last answer of LineOf: hits come in order, so counting on from it
  // costs one pass over the text per search at most.
  mutable size_t cursorPos_ = 0;
  mutable size_t cursorLine_ = 0;
  // The last answer of LineStartOf.
  mutable size_t startLine_ = 0;
  mutable size_t startPos_ = 0;
  mutable std::optional<DataFingerprint> fingerprint_;
};

}  // namespace brevanto
