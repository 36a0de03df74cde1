// Reading files whole and saving them atomically.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "files/ProgramPath.h"
#include "files/StoreError.h"
#include "tests/TempDir.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Each test gets its own empty TempDir, so Entries() shows only what that test left.
class FileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(FileTest, SaveThenLoadRoundTripsWithCrLf) {
  cp932::TStringList list;
  // The last line is empty, so the saved file ends with two "\r\n" in a row.
  for (const char* s : {"1000001", "\x93\x8C\x8B\x9E", ""}) list.Add(s);
  const std::string path = dir.Path("out.txt");
  cp932::SaveLines(list, path);
  EXPECT_EQ(ReadFileBytes(path), "1000001\r\n\x93\x8C\x8B\x9E\r\n\r\n");
  cp932::TStringList back;
  cp932::LoadLines(back, path);
  EXPECT_EQ(back.ToVector(), list.ToVector());
  EXPECT_EQ(dir.Entries(), Lines{"out.txt"});  // no temporary file left
}

// A write that fails part-way (here: the file size limit) leaves the old
// file whole and no temporary file behind; this holds for root too.
TEST_F(FileTest, FailedSaveKeepsTheOldFileAndNamesTheTarget) {
  const std::string path = dir.Path("keep.txt");
  dir.Write("keep.txt", "old\r\n");
  cp932::TStringList list;
  list.Add(std::string(4096, 'x'));
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored so that writing past the limit makes the write fail, instead of the signal
  // killing the test process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // A 100-byte limit is well below the 4096-byte line plus its "\r\n", so the save fails part-way.
  small.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  std::string message;
  try {
    cp932::SaveLines(list, path);
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  // The error message must name the target path, not a temporary one.
  EXPECT_NE(message.find(path), std::string::npos) << "message: " << message;
  EXPECT_EQ(ReadFileBytes(path), "old\r\n");
  EXPECT_EQ(dir.Entries(), Lines{"keep.txt"});
}

TEST_F(FileTest, SavingOntoAFolderFailsAndLeavesNoTemporaryFile) {
  ::mkdir(dir.Path("folder.txt").c_str(), 0755);
  cp932::TStringList list;
  list.Add("x");
  EXPECT_THROW(cp932::SaveLines(list, dir.Path("folder.txt")), std::runtime_error);
  EXPECT_EQ(dir.Entries(), Lines{"folder.txt"});
  // A missing parent folder is refused as well.
  EXPECT_THROW(cp932::SaveLines(list, dir.Path("no/such/folder.txt")), std::runtime_error);
}

TEST_F(FileTest, LoadErrorsNameTheFile) {
  ::mkdir(dir.Path("folder").c_str(), 0755);
  // A missing file and a folder both fail, each with its path in the message.
  for (const std::string& path : {dir.Path("missing.txt"), dir.Path("folder")}) {
    SCOPED_TRACE(path);
    cp932::TStringList list;
    try {
      cp932::LoadLines(list, path);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

TEST_F(FileTest, FileFound) {
  dir.Write("f", "");
  ::mkdir(dir.Path("d").c_str(), 0755);
  EXPECT_TRUE(FileFound(dir.Path("f")));
  EXPECT_FALSE(FileFound(dir.Path("d")));
  EXPECT_FALSE(FileFound(dir.Path("none")));
  // An empty path is never a file.
  EXPECT_FALSE(FileFound(""));
}

}  // namespace

TEST(ProgramPath, TheProgramsFolderEndsWithASlash) {
  EXPECT_EQ(ProgramDir().back(), '/');
  // ProgramDir() ends with "/", so joining it with ProgramFileName() gives a path to the test
  // program; only its name is compared here.
  EXPECT_EQ(ProgramDir() + ProgramFileName(), ProgramDir() + "files_tests");
}

// A regular file comes whole, in pieces of the size asked for but the last;
// an empty file gives no piece; anything else is refused at once.
TEST_F(FileTest, ReadRegularFileInPieces) {
  for (const std::string& text : {std::string(), std::string("0123456789"), std::string(3 << 20, 'x')}) {
    SCOPED_TRACE(text.size());
    dir.Write("f", text);
    std::vector<size_t> pieces;
    std::string seen;
    // For example, 10 bytes in pieces of 4 give pieces of 4, 4 and 2. The 3 MiB text in pieces of
    // 65536 gives 48 full pieces, and the empty text gives none.
    const size_t size = text.size() > 100 ? 65536 : 4;
    const FileBytes bytes = ReadRegularFile(dir.Path("f"), size, [&](std::string_view piece) {
      pieces.push_back(piece.size());
      seen.append(piece);
    });
    EXPECT_EQ(bytes.View(), text);
    EXPECT_EQ(seen, text);
    // This is a ceiling division, so a partly filled last piece still counts.
    EXPECT_EQ(pieces.size(), (text.size() + size - 1) / size);
    if (!pieces.empty()) {
      EXPECT_EQ(pieces.front(), std::min(size, text.size()));
      // The last piece is the remainder, or a full piece when the size divides evenly.
      EXPECT_EQ(pieces.back(), text.size() % size ? text.size() % size : size);
    }
  }
  ::mkdir(dir.Path("d").c_str(), 0755);
  // A folder and a device are both refused before any reading, so the empty callback is never
  // called.
  for (const std::string& path : {dir.Path("d"), std::string("/dev/null")}) {
    try {
      ReadRegularFile(path, 4, {});
      ADD_FAILURE() << path << " was read";
    } catch (const StoreError& e) {
      EXPECT_EQ(e.Kind(), StoreErrorKind::NotRegularFile);
      EXPECT_EQ(e.File(), path);
    }
  }
}

TEST(FileBytes, GrowingKeepsTheBytes) {
  FileBytes bytes(10);
  std::memcpy(bytes.Data(), "abc", 3);
  // SetSize marks 3 bytes as used; Grow must keep them and that size while the capacity rises to
  // at least 4 MiB.
  bytes.SetSize(3);
  bytes.Grow(4 << 20);
  EXPECT_GE(bytes.Capacity(), size_t{4} << 20);
  EXPECT_EQ(bytes.View(), "abc");
  // The bytes follow the moved-to object.
  FileBytes moved = std::move(bytes);
  EXPECT_EQ(moved.View(), "abc");
}
