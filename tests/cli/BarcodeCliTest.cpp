// brevanto-cli barcode and fill --barcode as a person runs them, on a small
// data folder: the manual's addresses, a town split by 丁目, an
// organisation's own code, a post-office box group code, a representative
// code, and the rows and addresses that get no barcode and say why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "tests/TestText.h"
#include "tests/cli/RunProgram.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

void WriteData(const TempDir& dir) {
  const char* area[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000013", "東京都千代田区霞が関"},
      {"1000005", "東京都千代田区丸の内"},
      {"0600000", "北海道札幌市中央区"},
      {"0640804", "北海道札幌市中央区南四条西"},
      {"0650000", "北海道札幌市東区"},
      {"0600906", "北海道札幌市東区北六条東(1～7丁目)"},
      {"0650006", "北海道札幌市東区北六条東(8～20丁目)"},
  };
  std::string a;
  for (const auto& r : area) a += J(r[0]) + "\r\n" + J(r[1]) + "\r\n";
  dir.Write("KadrelA.txt", a);
  dir.Write("KadrelO.txt", J("1008798\r\n東京都千代田区霞が関1丁目3-2\r\n株式会社テスト商事\r\n"));
}

// The parts of `s` between the `at`s; nothing after a last `at`.
Lines Split(const std::string& s, char at) {
  Lines parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == at) {
      if (i < s.size() || i > start) parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

class BarcodeCli : public ::testing::Test {
 protected:
  void SetUp() override { WriteData(data); }
  Outcome Run(Lines args, const std::string& input = "") {
    args.insert(args.begin() + 1, {"--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ, input);
  }
  TempDir data, scratch;
};

// The fields of a line, the empty ones too.
Lines Fields(const std::string& line) {
  Lines fields(1);
  for (char c : line) {
    if (c == '\t') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

}  // namespace

TEST_F(BarcodeCli, OneAddressPrintsItsDataOrSaysWhyNone) {
  const struct {
    const char* name;
    Lines args;
    int status;
    const char* out;  // the whole output, or a part of standard error when status is not 0
  } cases[] = {
      {"the manual's first example",
       {"barcode", "東京都千代田区霞が関1丁目3番2号 郵便プラザ503室"},
       0,
       "code\t1000013\nnumber\t1-3-2-503\ndata\t1 0 0 0 0 1 3 1 - 3 - 2 - 5 0 3 CC4 CC4 CC4 CC4\ncheck\t9\n"},
      {"a town split by 丁目: its 丁目 from what follows the town, cut at 20",
       {"barcode", "札幌市中央区南四条西29丁目1524-23 第2郵便ハウス501"},
       0,
       "code\t0640804\nnumber\t29-1524-23-2-501\ndata\t0 6 4 0 8 0 4 2 9 - 1 5 2 4 - 2 3 - 2 -\ncheck\t3\n"},
      {"the records of one town by 丁目",
       {"barcode", "北海道札幌市東区北六条東4丁目 郵便センター6号館"},
       0,
       "code\t0600906\nnumber\t4-6\ndata\t0 6 0 0 9 0 6 4 - 6 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4\ncheck\t9\n"},
      {"the code given, with a dash",
       {"barcode", "東京都千代田区霞が関1-3-2", "100-0013"},
       0,
       "code\t1000013\nnumber\t1-3-2\ndata\t1 0 0 0 0 1 3 1 - 3 - 2 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4\ncheck\t9\n"},
      {"an organisation's own code: the code alone",
       {"barcode", "東京都千代田区霞が関1丁目3-2", "1008798"},
       0,
       "code\t1008798\nnumber\t\ndata\t1 0 0 8 7 9 8 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 "
       "CC4\ncheck\tCC3\n"},
      {"a post office's box group code: the box number",
       {"barcode", "宮城県仙台市青葉区 仙台中央郵便局私書箱第215号", "980-8691"},
       0,
       "code\t9808691\nnumber\t215\ndata\t9 8 0 8 6 9 1 2 1 5 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4\ncheck\t1\n"},
      {"a box group code without the box", {"barcode", "宮城県仙台市青葉区一番町1-1", "980-8691"}, 3, "box number"},
      {"a code the data does not hold",
       {"barcode", "東京都千代田区霞が関1-3-2", "100-0099"},
       3,
       "not in the postal data"},
      {"a representative code", {"barcode", "東京都千代田区架空町1-2", "100-0000"}, 3, "representative code"},
      {"a name that is no town", {"barcode", "東京都千代田区架空町1-2"}, 3, "no town of the municipality"},
      {"a code that is not the address's",
       {"barcode", "東京都千代田区霞が関1-3-2", "100-0005"},
       3,
       "not one of the address's"},
      {"an address found nowhere", {"barcode", "架空県どこか1-2"}, 1, "no barcode"},
      {"no address", {"barcode"}, 2, "needs an ADDRESS"},
      {"three operands", {"barcode", "a", "b", "c"}, 2, "needs an ADDRESS"},
      {"an unknown option", {"barcode", "--bar", "a"}, 2, "unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.status == 0) {
      EXPECT_EQ(o.out, c.out);
    } else {
      EXPECT_EQ(o.out, "");
      EXPECT_NE(o.err.find(c.out), std::string::npos) << o.err;
    }
  }
}

TEST_F(BarcodeCli, BarsAreTheSixtySevenOfTheData) {
  const Outcome o = Run({"barcode", "東京都千代田区霞が関1丁目3番2号 郵便プラザ503室", "--bars"});
  ASSERT_EQ(o.status, 0) << o.err;
  const Lines lines = Split(o.out, '\n');
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "bars\t1311414414414414411431211441431241413241414114431243243243243241131");
}

TEST_F(BarcodeCli, BatchWritesOneLineOfTheSameFieldsForEachAddress) {
  const Outcome o = Run({"barcode", "--batch"},
                        "東京都千代田区霞が関1丁目3番2号 郵便プラザ503室\n"
                        "\t1008798\r\n"
                        "東京都千代田区架空町1-2\t100-0000\n"
                        "東京都千代田区霞が関1-3-2\t100-0013\textra\n");
  EXPECT_EQ(o.status, 0) << o.err;
  const Lines lines = Split(o.out, '\n');
  ASSERT_EQ(lines.size(), 4u) << o.out;
  const std::vector<Lines> expected = {
      {"東京都千代田区霞が関1丁目3番2号 郵便プラザ503室", "", "1000013", "1-3-2-503",
       "1 0 0 0 0 1 3 1 - 3 - 2 - 5 0 3 CC4 CC4 CC4 CC4", "9", ""},
      {"", "1008798", "1008798", "", "1 0 0 8 7 9 8 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4", "CC3", ""},
      {"東京都千代田区架空町1-2", "100-0000", "", "", "", "",
       "a representative code (以下に掲載がない場合) gets no barcode"},
      {"東京都千代田区霞が関1-3-2", "100-0013", "1000013", "1-3-2",
       "1 0 0 0 0 1 3 1 - 3 - 2 CC4 CC4 CC4 CC4 CC4 CC4 CC4 CC4", "9", ""},
  };
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(Fields(lines[i]), expected[i]) << lines[i];
  // With --batch an address is an error; nothing found is status 1.
  EXPECT_EQ(Run({"barcode", "--batch", "x"}).status, 2);
  EXPECT_EQ(Run({"barcode", "--batch"}, "架空県1\n").status, 1);
}

// fill --barcode on a small list: the column last, the data of the rows
// whose code is certain, and why not in 備考 for the others.
TEST_F(BarcodeCli, FillAddsTheBarcodeColumnAndSaysWhyARowHasNone) {
  const std::string list =
      "氏名\t住所\t郵便番号\r\n"
      "一\t東京都千代田区霞が関1丁目3番2号 郵便プラザ503室\t100-0013\r\n"
      "二\t北海道札幌市中央区南四条西29丁目1524-23 第2郵便ハウス501\t\r\n"
      "三\t東京都千代田区霞が関1-3-2\t100-0005\r\n"
      "四\t\t1008798\r\n"
      "五\t\t1000013\r\n"
      "六\t東京都千代田区架空町1-2\t\r\n"
      "七\t宮城県仙台市青葉区 仙台中央郵便局私書箱第215号\t980-8691\r\n"
      "八\t\t100-0000\r\n";
  const Outcome o = Run({"fill", "--barcode", "-"}, list);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_NE(o.err.find("with barcode data (バーコード情報)\t4 of 8"), std::string::npos) << o.err;
  std::string out = o.out;
  if (out.rfind("\xEF\xBB\xBF", 0) == 0) out.erase(0, 3);
  const Lines rows = Split(out, '\n');
  ASSERT_EQ(rows.size(), 9u) << out;
  const Lines header = Fields(rows[0].substr(0, rows[0].size() - 1));
  ASSERT_EQ(header.size(), 8u);
  EXPECT_EQ(header[7], "バーコード情報");
  const struct {
    const char* barcode;
    const char* note;  // a part of 備考
  } expected[] = {
      {"10000131-3-2-503", ""},
      {"064080429-1524-23-2-501", ""},
      {"", "郵便番号が確かでないためバーコード情報なし"},
      {"1008798", ""},
      {"", "住所がなく住所表示番号が取れないためバーコード情報なし"},
      {"", "郵便番号が確かでないためバーコード情報なし"},
      {"9808691215", ""},
      {"", "代表の郵便番号（以下に掲載がない場合）にはバーコードを付けない"},
  };
  for (size_t r = 1; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r]);
    std::string line = rows[r];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Lines fields = Fields(line);
    fields.resize(8);
    EXPECT_EQ(fields[7], expected[r - 1].barcode);
    EXPECT_NE(fields[6].find(expected[r - 1].note), std::string::npos) << fields[6];
  }
  // Without --barcode the list has its four columns only.
  const Outcome plain = Run({"fill", "-"}, list);
  EXPECT_EQ(plain.out.find("バーコード情報"), std::string::npos);
}
