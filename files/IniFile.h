// TIniFile: the settings file in the Windows profile format, kept as CP932
// bytes. Section and key names match without regard to ASCII case, every
// other line of the file is kept as it is, and saving replaces the file only
// once the new text is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

class TIniFile {
 public:
  // Reads the file; a file that is missing or cannot be read is empty.
  // What a killed save of it left beside it is removed first.
  explicit TIniFile(std::string path);

  const std::string& Path() const { return path_; }

  // The value as text (blanks around it and one pair of enclosing quotes
  // removed, at most 2047 bytes), or `def` when the section or key is absent.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal with an optional sign, or hexadecimal after "0x"/"0X"; anything
  // else, and a value outside 32 bits, gives `def`.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // Read as an integer: non-zero is true; text that is not an integer gives
  // `def`.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Each write sets one key, adding the key and its section when absent.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the file atomically; throws std::runtime_error naming it. A
  // file that already holds exactly the new text is left as it is.
  void UpdateFile() const;

  // The rule for integer text, on its own for the tests.
  static bool ParseInteger(std::string_view text, int& value);

 private:
  // Index of the line that opens the section, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the key's line within the section starting at `sectionLine`.
  size_t FindKey(size_t sectionLine, std::string_view key) const;
  // The end (exclusive) of the section's lines.
  size_t SectionEnd(size_t sectionLine) const;

  std::string path_;
  std::vector<std::string> lines_;
  // The file's bytes as read, when it was found and could be read.
  std::optional<std::string> onDisk_;
};

}  // namespace brevanto
