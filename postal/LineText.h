// The text of a data file as the store keeps it: the bytes up to the first
// NUL, read in place, with the count of its lines and nothing per line.
// CR LF, a lone CR and a lone LF each end a line (LF CR ends two); a last
// line without an end counts; a final end adds no empty line.
//
// Which line a byte lies on is found by counting line ends from the nearest
// of a few checkpoints (one per 4 KiB, taken while the lines are counted at
// load), so that a search can tell a code line from an address line without
// an index entry per line.
//
// Load counts the lines of a file through a small read buffer rather than
// in the mapped bytes: the first touch of every mapped page is what costs
// (a fault per page on a virtual machine), and a search, not the load, is
// the first that has to read them all.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "postal/FileSnapshot.h"

namespace brevanto {

class LineText {
 public:
  LineText() = default;
  LineText(const LineText&) = delete;  // the text may point into the file
  LineText& operator=(const LineText&) = delete;

  // Reads the file in place. Throws StoreError naming it when it cannot be
  // opened or read.
  void Open(const std::string& path);
  // Text already in memory, which must outlive this.
  void Assign(std::string_view text);

  std::string_view Text() const { return text_; }
  // True while the text is the file's own pages (see FileSnapshot).
  bool Mapped() const { return file_.Mapped(); }
  size_t LineCount() const { return lineCount_; }

  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  // Text()[i], and Text().substr(from, to - from), taken from the bytes Find
  // last read where they lie there: near a hit the copy in the cache is far
  // cheaper to read than the mapping.
  char At(size_t i) const {
    const size_t w = i - windowStart_;  // wraps for i before the window
    return w < windowLength_ ? window_[w] : text_[i];
  }
  std::string_view Span(size_t from, size_t to) const {
    if (from >= windowStart_ && to <= windowStart_ + windowLength_)
      return std::string_view(window_.get() + (from - windowStart_), to - from);
    return text_.substr(from, to - from);
  }
  // The line that holds byte `pos` (a byte of a line, not of a line end).
  size_t LineOf(size_t pos) const;
  // The first byte of the line that holds `pos`; the end of the line (its
  // line end, or the end of the text) from any byte of it.
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;
  // Where the next line begins, given the end of a line.
  size_t AfterLineEnd(size_t end) const;

  // The first place at or after `from` where `query` begins in Text(), or
  // std::string_view::npos. A file's own text is read through a small
  // window (see FileSnapshot::FromLeasedFile) rather than in the mapping.
  size_t Find(size_t from, std::string_view query) const;
  // Frees the window once a scan is done with it, so that the next file's
  // scan takes over the same memory rather than fresh pages.
  void ReleaseWindow() const;

 private:
  class Counter;
  void Take(Counter& counter, std::string_view bytes);
  // Line ends in [from, to): a CR, or an LF that no CR stands before.
  size_t EndsIn(size_t from, size_t to) const;

  FileSnapshot file_;
  std::string_view text_;
  size_t lineCount_ = 0;
  std::vector<size_t> endsBefore_;  // line ends before each block
  // The bytes Find last read: Text().substr(windowStart_, windowLength_).
  mutable std::unique_ptr<char[]> window_;  // lent (ScratchBuffer.h) while a scan runs
  mutable size_t windowStart_ = 0;
  mutable size_t windowLength_ = 0;
  // The last answer of LineOf: hits come in order, so counting on from it
  // costs one pass over the text per search at most.
  mutable size_t cursorPos_ = 0;
  mutable size_t cursorLine_ = 0;
};

}  // namespace brevanto
