// The store keeps the bytes of its data files as they were at load: a data
// file written, truncated or replaced afterwards changes no search and
// crashes nothing, whichever way the store holds the bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "postal/Kadrel.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/postal/NaiveSearch.h"
#include "tests/postal/StoreNames.h"

using namespace brevanto;
using Lines = std::vector<std::string>;

namespace {

// Runs `change` in a child process, as another program would, and waits.
void InOtherProcess(const std::function<void()>& change) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
}

void WriteInPlace(const std::string& path, const std::string& bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags);
  if (fd < 0) return;
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) < 0) ::perror("write");
  ::close(fd);
}

}  // namespace

TEST(LoadWhole, ADataFileChangedAfterLoadChangesNoSearch) {
  const Lines area = {"1000001", J("東京都千代田区千代田"), "1000005", J("東京都千代田区丸の内")};
  const Lines org = {"1000006", J("東京都千代田区丸の内1-1"), J("(株)ABC")};
  const std::string other = CrLf({"9999999", J("沖縄県那覇市"), "9999998", J("沖縄県丸の内")});
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> change;
    bool inProcess;  // done by the test's own process
  } rows[] = {
      {"rewritten in place", [&](const std::string& p) { WriteInPlace(p, other, O_TRUNC); }, false},
      {"truncated to nothing", [&](const std::string& p) { WriteInPlace(p, "", O_TRUNC); }, false},
      {"overwritten without truncating", [&](const std::string& p) { WriteInPlace(p, other + other, 0); }, false},
      {"appended to", [&](const std::string& p) { WriteInPlace(p, other, O_APPEND); }, false},
      {"replaced by a rename",
       [&](const std::string& p) {
         const std::string tmp = p + ".new";
         WriteInPlace(tmp, other, O_CREAT | O_TRUNC);
         std::rename(tmp.c_str(), p.c_str());
       },
       false},
      {"deleted", [&](const std::string& p) { ::unlink(p.c_str()); }, false},
      {"rewritten in place by this process", [&](const std::string& p) { WriteInPlace(p, other, O_TRUNC); }, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    dir.Write("KadrelA.txt", CrLf(area));
    dir.Write("KadrelO.txt", CrLf(org));
    TqvKadrel store(dir.Path());
    ASSERT_EQ(store.Status(), LoadStatus::Both);
    ASSERT_EQ(store.Search(J("丸の内"), SearchMode::All, SearchScope::Both), SearchResult::Ok);
    const Lines before = store.Results().ToVector();
    ASSERT_EQ(before.size(), 2u);

    for (const char* name : {"KadrelA.txt", "KadrelO.txt"}) {
      if (r.inProcess) {
        r.change(dir.Path(name));
      } else {
        InOtherProcess([&] { r.change(dir.Path(name)); });
      }
    }
    for (SearchMode mode : {SearchMode::All, SearchMode::Address, SearchMode::Code3}) {
      const bool code = mode == SearchMode::Code3;
      ASSERT_EQ(store.Search(code ? "100" : J("丸の内"), mode, SearchScope::Both), SearchResult::Ok);
      if (!code) {
        EXPECT_EQ(store.Results().ToVector(), before) << "mode " << mode;
      }
    }
    EXPECT_EQ(store.Results().Count(), 3u);
    EXPECT_EQ(store.AreaLines().ToVector(), area);
    EXPECT_EQ(store.OrgLines().ToVector(), org);
  }
}

// A data file that another program holds open for writing while the store
// loads is read whole like any other, and what that program writes
// afterwards changes nothing.
TEST(LoadWhole, AFileOpenForWritingAtLoadIsReadWhole) {
  TempDir dir;
  const Lines area = {"1000001", "A", "1000002", "B"};
  dir.Write("KadrelA.txt", CrLf(area));
  const int writer = ::open(dir.Path("KadrelA.txt").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  TqvKadrel store(dir.Path());
  ASSERT_EQ(::ftruncate(writer, 0), 0);
  ASSERT_EQ(::write(writer, "x\r\n", 3), 3);
  ::close(writer);
  ASSERT_EQ(store.Search("100", SearchMode::Code3, SearchScope::Area), SearchResult::Ok);
  EXPECT_EQ(store.Results().ToVector(), (Lines{"1000001 A", "1000002 B"}));
}

// Files of many 4 KiB blocks, and of more than one piece of the load's
// reading, in every line-end style, with and without a
// final line end, cut by a NUL or not: the lines counted at load and the
// records a search finds agree with splitting the bytes into lines and
// searching those the plain way.
TEST(LoadWhole, LargeFilesAgreeWithTheirLinesInEveryLineEndStyle) {
  std::mt19937 rng(12);
  const std::vector<std::string> pieces = {"1", "0", " ", "\x96\x6B", "\x82", "\x81", "k", J("丸の内"), "\xB6", "A"};
  auto randomLine = [&] {
    std::string s;
    for (int i = static_cast<int>(rng() % 9); i > 0; --i) s += pieces[rng() % pieces.size()];
    return s;
  };
  struct Style {
    const char* name;
    std::vector<std::string> ends;
  } styles[] = {
      {"CR LF", {"\r\n"}},
      {"LF", {"\n"}},
      {"CR", {"\r"}},
      {"LF CR", {"\n\r"}},
      {"mixed", {"\r\n", "\n", "\r", "\n\r", "\r\r\n"}},
  };
  for (const auto& style : styles) {
    for (const char* tail : {"end", "no final end", "NUL"}) {
      SCOPED_TRACE(std::string(style.name) + ", " + tail);
      std::string files[2];
      for (std::string& f : files) {
        const size_t lines = 6000 + rng() % 3000;
        for (size_t i = 0; i < lines; ++i) f += randomLine() + style.ends[rng() % style.ends.size()];
        if (std::string(tail) == "no final end") f += randomLine() + "x";
        if (std::string(tail) == "NUL") f += std::string("1000001\0\r\nA\r\n", 13);
      }
      cp932::TStringList areaLines, orgLines;
      cp932::SplitLines(areaLines, files[0]);
      cp932::SplitLines(orgLines, files[1]);
      TempDir dir;
      dir.Write("KadrelA.txt", files[0]);
      dir.Write("KadrelO.txt", files[1]);
      TqvKadrel store(dir.Path());
      ASSERT_EQ(store.AreaText().LineCount(), areaLines.Count());
      // With an odd number of area lines the organization file is not read.
      if (store.Status() == LoadStatus::AreaLineCount) orgLines.Clear();
      ASSERT_EQ(store.OrgText().LineCount(), orgLines.Count());
      const Lines area = areaLines.ToVector(), org = orgLines.ToVector();
      for (const std::string& query : {std::string("1"), std::string("k"), J("丸の内"), std::string("0 "),
                                       std::string("\x82\x81"), std::string("A")}) {
        for (SearchMode mode : {SearchMode::All, SearchMode::Address, SearchMode::Organization, SearchMode::Code3}) {
          const std::string q = mode == SearchMode::Code3 ? "1" + query + (query.size() < 2 ? "1" : "") : query;
          Lines want;
          const SearchResult code = NaiveSearch(area, org, q, mode, SearchScope::Both, want);
          ASSERT_EQ(store.Search(q, mode, SearchScope::Both), code) << "mode " << mode;
          if (code == SearchResult::Ok) {
            ASSERT_EQ(store.Results().ToVector(), want) << "mode " << mode << ", query of " << q.size() << " bytes";
          }
        }
      }
    }
  }
}

// A search reads a file through a window of 64 KiB: a hit cut by the end of
// a window, or a record begun before it, is found all the same.
TEST(LoadWhole, HitsAcrossTheEndOfASearchWindowAreFound) {
  const std::string q = J("丸の内");
  for (size_t hitStart = 65536 - q.size(); hitStart <= 65536; ++hitStart) {
    SCOPED_TRACE("hit at byte " + std::to_string(hitStart));
    std::string file;
    while (file.size() + 300 < hitStart) file += "1000001\r\n" + J("千代田区") + std::string(40, 'x') + "\r\n";
    file += "1000002\r\n" + std::string(hitStart - file.size() - 9, 'y') + q + "\r\n";
    file += "1000003\r\n" + q + "\r\n";
    ASSERT_EQ(file.find(q), hitStart);
    TempDir dir;
    dir.Write("KadrelA.txt", file);
    TqvKadrel store(dir.Path());
    cp932::TStringList lines;
    cp932::SplitLines(lines, file);
    Lines want;
    for (SearchMode mode : {SearchMode::All, SearchMode::Address}) {
      ASSERT_EQ(NaiveSearch(lines.ToVector(), {}, q, mode, SearchScope::Area, want), SearchResult::Ok);
      ASSERT_EQ(store.Search(q, mode, SearchScope::Area), SearchResult::Ok);
      EXPECT_EQ(store.Results().ToVector(), want);
      EXPECT_EQ(want.size(), 2u);
    }
  }
}
