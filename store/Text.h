// CP932 text and string-list services: every text is a std::string of CP932
// bytes, positions count bytes from 1, and a byte 0x81-0x9F or 0xE0-0xFC
// always leads a two-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// The text services work on CP932 bytes, and say so in their namespace.
namespace cp932 {

inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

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

// At most n bytes of s from position i (from 1); i below 1 counts as 1; an i
// past the end or a negative n gives the empty text.
std::string SubText(std::string_view s, long long i, long long n);

// Position (from 1) of the first occurrence of sub in s that begins on the
// first byte of a character; 0 if none or either text is empty.
size_t TextPos(std::string_view sub, std::string_view s);

// True when sub occurs in s at a character boundary.
inline bool Contains(std::string_view s, std::string_view sub) { return TextPos(sub, s) != 0; }

// Replaces every occurrence of old_ (found with TextPos, left to right,
// without overlap) by new_; inserted text is never searched again.
std::string ReplaceEvery(std::string_view s, std::string_view old_, std::string_view new_);

// Splits comma text: blanks are 0x01-0x20; quoted fields with doubled quotes;
// unquoted blanks separate like a comma; see the tests for every rule.
void SplitCommaText(std::string_view text, TStringList& list);

// CR LF, a lone CR and a lone LF each end a line; LF CR is two ends; a final
// end adds no empty line; a NUL byte ends the text.
void SplitLines(TStringList& list, std::string_view text);

// Throws StoreError (TooLarge) naming `path` when it is a file larger than a
// list can hold, so that nobody reads gigabytes only to find that out.
void RefuseFileTooLargeForList(const std::string& path);

// Reads the file whole and splits it like SplitLines. Throws
// StoreError naming the file when it cannot be opened or read, or is too
// large for a list.
void LoadLines(TStringList& list, const std::string& path);

// Writes every line followed by CR LF. The text goes to a temporary file in
// the same folder, named "." + the file's name + "." + six letters or digits,
// which replaces the target only once it is complete, so a failed save leaves
// the old file as it was. A symbolic link is kept: the file it points to is
// replaced. The new file keeps the old one's permissions, plus reading by its
// owner. Throws StoreError.
void SaveLines(const TStringList& list, const std::string& path);

// The order of SortLines: bytes compared as unsigned values after folding
// the single-byte capitals A-Z that begin a character to small letters; lines
// equal under that rule are ordered by their raw bytes. Returns <0, 0, >0.
int CompareLines(std::string_view a, std::string_view b);
inline bool LineLess(std::string_view a, std::string_view b) { return CompareLines(a, b) < 0; }

void SortLines(TStringList& list);

}  // namespace cp932

// Files as bytes.

// Reads a whole file as bytes; throws StoreError naming it.
std::string ReadFileBytes(const std::string& path);

// Writes `bytes` to a temporary file in the same folder, which replaces
// `path` only once it is complete. Throws StoreError.
void SaveFileAtomically(const std::string& path, std::string_view bytes);

// True for an existing file (not a folder), false otherwise.
bool FileFound(const std::string& path);

// The folder of the running program, ending with "/".
std::string ProgramDir();
// The name of the program file itself, also when it was started through a
// symbolic link of another name; empty when the system cannot tell.
std::string ProgramFileName();

}  // namespace brevanto
