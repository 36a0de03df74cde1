// The string list of CP932 texts, and how lists of lines are split and
// sorted.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// The text services work on CP932 bytes, and say so in their namespace.
namespace cp932 {

// The most bytes a list holds: its texts are found by 32-bit offsets.
constexpr size_t kMaxListBytes = std::numeric_limits<uint32_t>::max();

// An ordered list of texts numbered from 0; duplicates allowed, appending
// never sorts. The texts live in one arena so that loading a file is one read
// and one scan, and a list of 250,000 lines costs 8 bytes a line beyond its
// text. Every text is followed in the arena by at least one separator byte
// that belongs to no text (a line end as read, or a '\n' that Add puts there).
class TStringList {
 public:
  size_t Count() const { return spans_.size(); }
  bool Empty() const { return spans_.empty(); }
  std::string_view operator[](size_t i) const { return std::string_view(arena_.data() + spans_[i].off, spans_[i].len); }
  std::string_view At(size_t i) const;  // throws std::out_of_range
  void Add(std::string_view s);
  // Adds parts[0, count) joined by single spaces as one text.
  void AddJoined(const std::string_view* parts, size_t count);
  void Clear();
  void Reserve(size_t lines, size_t bytes);
  std::vector<std::string> ToVector() const;

  // Replaces the content by the lines of `text` (the rules of SplitLines).
  void AssignText(std::string text);

  // Lays each group of `linesPerRecord` consecutive lines out as one piece of
  // the arena: the lines joined by single ASCII spaces, so that RecordText is
  // the record's lines joined by spaces without building anything. The lines
  // keep their contents; a trailing incomplete group is left as it is.
  void JoinRecords(size_t linesPerRecord);
  // The bytes from the start of line `first` to the end of line `last`.
  std::string_view Range(size_t first, size_t last) const;
  // The whole arena, and a line's offset within it (for scanning in place).
  std::string_view Arena() const { return arena_; }
  size_t Offset(size_t i) const { return spans_[i].off; }

  void Sort();

 private:
  struct Span {
    uint32_t off;
    uint32_t len;
  };
  std::string arena_;
  std::vector<Span> spans_;
};

// CR LF, a lone CR and a lone LF each end a line; LF CR is two ends; a final
// end adds no empty line; a NUL byte ends the text.
void SplitLines(TStringList& list, std::string_view text);

// The lines of `text` as views into it, by the rules of SplitLines except
// that a NUL byte is kept as any other.
std::vector<std::string_view> LineViews(std::string_view text);

// The order of SortLines: bytes compared as unsigned values after folding
// the single-byte capitals A-Z that begin a character to small letters; lines
// equal under that rule are ordered by their raw bytes. Returns <0, 0, >0.
int CompareLines(std::string_view a, std::string_view b);
inline bool LineLess(std::string_view a, std::string_view b) { return CompareLines(a, b) < 0; }

void SortLines(TStringList& list);

}  // namespace cp932

}  // namespace brevanto
