// The settings file's value rules and the profile conventions of TIniFile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "files/IniFile.h"
#include "tests/TempDir.h"

using brevanto::TIniFile;

TEST(IniFileTest, IntegerText) {
  struct Row {
    const char* text;
    bool ok;
    int value;
  };
  const Row rows[] = {
      {"0", true, 0},
      {"-5", true, -5},
      {"+7", true, 7},
      {"0x2BC", true, 700},
      {"0X2bc", true, 700},
      {"0x0", true, 0},
      {"0xFFFFFFFF", true, -1},
      {"0x100000000", false, 0},
      {"0x", false, 0},
      {"0xg1", false, 0},
      {"0x-1", false, 0},
      {"-0x10", false, 0},
      {"abc", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"true", false, 0},
      {" 5", false, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483648", true, -2147483647 - 1},
      {"-2147483649", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    int value = 12345;
    EXPECT_EQ(TIniFile::ParseInteger(row.text, value), row.ok);
    EXPECT_EQ(value, row.ok ? row.value : 12345);
  }
}

TEST(IniFileTest, ReadsByTheProfileRules) {
  TempDir dir;
  dir.Write("a.ini",
            "Stray=1\r\n"
            "; a comment\r\n"
            "[window]\r\n"
            "  WIDTH  =  640  \r\n"
            "width=999\r\n"
            "Quoted=\"two words\"\r\n"
            "Bool2=2\r\n"
            "BoolTrue=true\n"
            "[Other]\r\n"
            "Stray=2");
  const TIniFile ini(dir.Path("a.ini"));
  EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 640);  // names in any case, first key wins
  EXPECT_EQ(ini.ReadString("Window", "Quoted", ""), "two words");
  EXPECT_EQ(ini.ReadInteger("Window", "Missing", 42), 42);
  EXPECT_EQ(ini.ReadInteger("Missing", "Width", 42), 42);
  EXPECT_EQ(ini.ReadString("Window", "Stray", "none"), "none");  // before any section: no key
  EXPECT_EQ(ini.ReadString("Other", "Stray", "none"), "2");      // last line without a line end
  EXPECT_TRUE(ini.ReadBool("Window", "Bool2", false));
  EXPECT_TRUE(ini.ReadBool("Window", "BoolTrue", true));
  EXPECT_FALSE(ini.ReadBool("Window", "BoolTrue", false));

  const TIniFile missing(dir.Path("none.ini"));
  EXPECT_EQ(missing.ReadString("Window", "Width", "d"), "d");
}

TEST(IniFileTest, LongValuesAreCutOnACharacterBoundary) {
  TempDir dir;
  // 2046 ASCII bytes, then a two-byte character that would end at byte 2048.
  const std::string value = std::string(2046, 'x') + "\x83\x41" + "tail";
  dir.Write("a.ini", "[S]\r\nK=" + value + "\r\n");
  EXPECT_EQ(TIniFile(dir.Path("a.ini")).ReadString("S", "K", ""), std::string(2046, 'x'));
  dir.Write("a.ini", "[S]\r\nK=" + std::string(3000, 'y') + "\r\n");
  EXPECT_EQ(TIniFile(dir.Path("a.ini")).ReadString("S", "K", ""), std::string(2047, 'y'));
}

TEST(IniFileTest, WritingKeepsEverythingElse) {
  TempDir dir;
  dir.Write("a.ini",
            "; kept\r\n"
            "[Window]\r\n"
            "Foo=bar\r\n"
            "TOP=5\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Key=\x83\x41\r\n");
  TIniFile ini(dir.Path("a.ini"));
  ini.WriteInteger("window", "Top", -7);
  ini.WriteInteger("Window", "Left", 9);
  ini.WriteBool("Others", "History", true);
  ini.WriteString("Others", "Name", "\x82\x6c\x82\x72");
  ini.UpdateFile();
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("a.ini")),
            "; kept\r\n"
            "[Window]\r\n"
            "Foo=bar\r\n"
            "Top=-7\r\n"
            "Left=9\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Key=\x83\x41\r\n"
            "[Others]\r\n"
            "History=1\r\n"
            "Name=\x82\x6c\x82\x72\r\n");
}

TEST(IniFileTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  TempDir dir;
  TIniFile ini(dir.Path("missing-folder/a.ini"));
  ini.WriteInteger("S", "K", 1);
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing-folder/a.ini"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// A settings file kept elsewhere through a symbolic link stays linked: the
// file it points to gets the new text.
TEST(IniFileTest, SavingThroughASymbolicLinkKeepsTheLink) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.Path("shared").c_str(), 0755), 0);
  dir.Write("shared/real.INI", "[Window]\r\nTop=1\r\n");
  ASSERT_EQ(::symlink("shared/real.INI", dir.Path("brevanto.INI").c_str()), 0);
  TIniFile ini(dir.Path("brevanto.INI"));
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 1);
  ini.WriteInteger("Window", "Top", 2);
  ini.UpdateFile();
  struct stat st {};
  ASSERT_EQ(::lstat(dir.Path("brevanto.INI").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("shared/real.INI")), "[Window]\r\nTop=2\r\n");
}

// Saving the text the file already holds leaves the file alone (the same
// file, no flush to the disk); any difference, line ends included, writes it.
TEST(IniFileTest, SavingOnlyWritesAFileWhoseTextChanges) {
  struct Row {
    const char* name;
    const char* before;
    int top;
    const char* after;
    bool replaced;
  };
  const Row rows[] = {
      {"same text", "[Window]\r\nTop=1\r\n", 1, "[Window]\r\nTop=1\r\n", false},
      {"a changed value", "[Window]\r\nTop=1\r\n", 2, "[Window]\r\nTop=2\r\n", true},
      {"same values, other line ends", "[Window]\nTop=1\n", 1, "[Window]\r\nTop=1\r\n", true},
      {"no final line end", "[Window]\r\nTop=1", 1, "[Window]\r\nTop=1\r\n", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.Write("a.ini", row.before);
    struct stat before {};
    ASSERT_EQ(::stat(dir.Path("a.ini").c_str(), &before), 0);
    TIniFile ini(dir.Path("a.ini"));
    ini.WriteInteger("Window", "Top", row.top);
    ini.UpdateFile();
    struct stat after {};
    ASSERT_EQ(::stat(dir.Path("a.ini").c_str(), &after), 0);
    EXPECT_EQ(brevanto::ReadFileBytes(dir.Path("a.ini")), row.after);
    EXPECT_EQ(after.st_ino != before.st_ino, row.replaced);
    EXPECT_EQ(dir.Entries().size(), 1u);
  }
}

// What a killed save left beside the settings file goes when the file is
// next read; the file of a save still running (it holds a lock on it) and
// anything not named as a save's file stay.
TEST(IniFileTest, ReadingRemovesWhatAKilledSaveLeft) {
  TempDir dir;
  dir.Write("a.ini", "[Window]\r\nTop=1\r\n");
  dir.Write(".a.ini.Ab12Cd", "[Window]\r\nTo");  // killed half-way
  dir.Write(".a.ini.Running", "");
  dir.Write(".a.ini.toolong1", "");
  dir.Write(".b.ini.Xy34Zw", "");
  const int running = ::open(dir.Path(".a.ini.Running").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  const TIniFile ini(dir.Path("a.ini"));
  ::close(running);
  EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 1);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{".a.ini.Running", ".a.ini.toolong1", ".b.ini.Xy34Zw", "a.ini"}));
}
