// The filler as a window drives it from a worker thread: progress while it
// works, a cancel that stops it between rows and leaves no output behind.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "lists/ListFiller.h"
#include "postal/Kadrel.h"
#include "tables/TableFile.h"
#include "tables/TableWriter.h"
#include "tests/TempDir.h"
#include "tests/TestText.h"

using namespace brevanto::lists;
using namespace brevanto::tables;

namespace {

std::string List(size_t rows) {
  std::string s = "住所,郵便番号\r\n";
  for (size_t i = 0; i < rows; ++i) s += "千代田区丸の内" + std::to_string(i % 9 + 1) + "-1-1,\r\n";
  return s;
}

class ListFillerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data.Write("KadrelA.txt", J("1000000\r\n東京都千代田区\r\n1000005\r\n東京都千代田区丸の内\r\n"));
    store = std::make_unique<brevanto::TqvKadrel>(data.Path());
  }
  TempDir data, files;
  std::unique_ptr<brevanto::TqvKadrel> store;
};

}  // namespace

TEST_F(ListFillerTest, ReportsProgressAndStopsWhenCancelledLeavingNothing) {
  files.Write("list.csv", List(3000));
  OpenedTable table = OpenTable(files.Path("list.csv"));
  FillOptions options;
  options.columns = ChooseColumns(table.reader->Peek(100), table.reader->Encoding(), {});
  std::atomic<bool> cancel{false};
  options.cancel = &cancel;
  size_t calls = 0, lastRows = 0;
  double lastFraction = 0;
  options.progress = [&](size_t rows, double fraction) {
    ++calls;
    EXPECT_GE(rows, lastRows);
    EXPECT_GE(fraction, lastFraction);
    lastRows = rows;
    lastFraction = fraction;
    if (rows >= 1024) cancel = true;  // the person presses Cancel
  };
  ListFiller filler(*store);
  for (const bool xlsx : {false, true}) {
    SCOPED_TRACE(xlsx ? "workbook" : "CSV");
    table = OpenTable(files.Path("list.csv"));
    cancel = false;
    calls = lastRows = 0;
    lastFraction = 0;
    {
      OutputOptions outputOptions;
      outputOptions.xlsx = xlsx;
      auto writer = CreateWriter(outputOptions, files.Path(xlsx ? "out.xlsx" : "out.csv"), table.reader->Encoding());
      const FillSummary summary = filler.Fill(*table.reader, *writer, options);
      EXPECT_TRUE(summary.cancelled);
      EXPECT_LT(summary.rows, 3000u);
      EXPECT_GE(calls, 4u);
    }  // not committed
    EXPECT_EQ(files.Entries(), std::vector<std::string>{"list.csv"});
  }

  // Run through, it reaches the end and says so.
  table = OpenTable(files.Path("list.csv"));
  cancel = false;
  options.progress = [&](size_t rows, double fraction) { lastRows = rows, lastFraction = fraction; };
  auto writer = CreateWriter(OutputOptions{}, files.Path("out.csv"), table.reader->Encoding());
  const FillSummary summary = filler.Fill(*table.reader, *writer, options);
  writer->Commit();
  EXPECT_FALSE(summary.cancelled);
  EXPECT_EQ(summary.rows, 3000u);
  EXPECT_EQ(summary.Count(Verdict::Confirmed), 3000u);
  EXPECT_FALSE(summary.NeedsPerson());
  EXPECT_EQ(lastRows, 3000u);
  EXPECT_EQ(lastFraction, 1.0);
}
