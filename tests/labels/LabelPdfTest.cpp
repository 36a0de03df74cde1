// brevanto-cli labels as a person runs it: the PDF rendered to an image
// (pdftoppm) whose bars read back to the data they were made from, its
// text (pdftotext) holding each label's code and address, the Japanese face
// embedded (pdffonts), a sheet too small for the bars, a start further on
// the first sheet, and the lists and options it refuses.
#include <QFont>
#include <QRawFont>
#include <QRegularExpression>
#include <QString>
#include <cmath>

#include "files/FileReading.h"
#include "labels/LabelPainter.h"
#include "labels/LabelSheet.h"
#include "tests/cli/RunProgram.h"
#include "tests/labels/BarReader.h"
#include "tests/labels/LabelData.h"

extern char** environ;

namespace {

using brevanto::labels::ParseSheet;
using brevanto::labels::TLabelSheet;

constexpr int kDpi = 600;
int Px(double mm) { return static_cast<int>(std::lround(mm * kDpi / 25.4)); }
double Mm(double px) { return px * 25.4 / kDpi; }

// A filled list as fill writes it, and what each row's label must carry:
// the code, the address and the barcode's characters (the check character
// after "/" where the manual gives it; "" for no barcode).
struct Row {
  const char* name;
  const char* verdict;
  const char* code;
  const char* address;
  const char* data;
};
const Row kRows[] = {
    {"山田 太郎", "一致", "100-0013", "東京都千代田区霞が関1-3-2 郵便プラザ503室", "10000131-3-2-503CC4CC4CC4CC4/9"},
    {"株式会社架空商事", "確定", "273-0102", "千葉県鎌ケ谷市右京塚東3丁目-20-5 郵便・A&bコーポB604号",
     "27301023-20-5CC11604CC4CC4"},
    {"鈴木 一郎", "一致", "317-0055", "茨城県日立市宮田町6-7-14 ABCビル2F", "31700556-7-14-2CC4CC4CC4CC4CC4"},
    {"佐藤 花子", "一致", "064-0804", "北海道札幌市中央区南四条西29-1524-23 第2郵便ハウス501", "064080429-1524-23-2-"},
    {"高橋 三郎", "確認済み", "910-0067", "福井県福井市新田塚3-80-25 J1ビル2-B", "91000673-80-25CC191-2CC1"},
    {"株式会社テスト商事", "住所を補完", "100-8307", "東京都千代田区丸の内2-2-1",
     "1008307CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4"},
    {"千代田 次郎", "確定", "100-0000", "東京都千代田区", ""},
};
const Row kUnchecked = {"府中 三郎", "候補", "183-0000", "東京都府中市", ""};

std::string FilledList() {
  std::string csv = "氏名,住所,判定,郵便番号（結果）,住所（結果）,備考\n";
  auto add = [&](const Row& r) {
    csv += std::string(r.name) + ",x," + r.verdict + "," + r.code + "," + r.address + ",\n";
  };
  add(kRows[0]);
  add(kUnchecked);
  for (size_t i = 1; i < std::size(kRows); ++i) add(kRows[i]);
  return csv;
}

// The glyphs of the labels' face that the text names, blanks and line ends
// left out: the PDF's text layer (Qt's) names a glyph that an ideograph
// shares with a radical by the radical (田 as ⽥, 西 as ⻄), which prints
// alike and is no fault of the labels.
std::vector<quint32> Glyphs(const std::string& utf8) {
  static const QRawFont face = QRawFont::fromFont(QFont(brevanto::labels::LabelFontFamily()));
  QString s = QString::fromStdString(utf8);
  s.remove(QRegularExpression(QStringLiteral("\\s")));
  const QList<quint32> glyphs = face.glyphIndexesForString(s);
  return std::vector<quint32>(glyphs.begin(), glyphs.end());
}

// Where `part` is in `all` at or after `from`; npos when it is not.
size_t Find(const std::vector<quint32>& all, const std::string& part, size_t from = 0) {
  const std::vector<quint32> p = Glyphs(part);
  const auto at =
      std::search(all.begin() + static_cast<ptrdiff_t>(std::min(from, all.size())), all.end(), p.begin(), p.end());
  return at == all.end() ? std::string::npos : static_cast<size_t>(at - all.begin());
}

class LabelsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteLabelData(data);
    files.Write("list.csv", FilledList());
  }
  Outcome Labels(std::vector<std::string> args) {
    args.insert(args.begin(), {"labels", "--data", data.Path()});
    return RunProgram(BREVANTO_CLI, args, scratch, environ);
  }
  Outcome Tool(const std::string& program, const std::vector<std::string>& args) {
    return RunProgram("/usr/bin/" + program, args, scratch, environ);
  }
  bar_reader::Gray FirstPage(const std::string& pdf) {
    const Outcome o = Tool("pdftoppm", {"-gray", "-r", std::to_string(kDpi), "-f", "1", "-l", "1", "-singlefile", pdf,
                                        files.Path("page")});
    EXPECT_EQ(o.status, 0) << o.err;
    return bar_reader::ReadPgm(files.Path("page.pgm"));
  }
  // The bars found in the label at `position` of the first page.
  std::optional<bar_reader::Found> BarsOf(const bar_reader::Gray& page, const TLabelSheet& sheet, int position) {
    return bar_reader::FindBars(page, Px(sheet.LabelX(position)), Px(sheet.LabelY(position)),
                                Px(sheet.LabelX(position) + sheet.labelWidth),
                                Px(sheet.LabelY(position) + sheet.labelHeight));
  }

  TempDir data, scratch, files;
};

TEST_F(LabelsCli, BarsReadBackToTheirDataAtTheManualsSize) {
  struct Sheet {
    const char* name;
    double point;
  } sheets[] = {{"12", 10}, {"24", 66 / 7.98}};
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(std::string("sheet ") + s.name);
    const std::string pdf = files.Path(std::string("labels") + s.name + ".pdf");
    const Outcome o = Labels({files.Path("list.csv"), "--output", pdf, "--sheet", s.name});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("7 labels on 1 sheet of"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("left out: 1 row 要確認"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("without a barcode: 1 (a representative code (以下に掲載がない場合) gets no barcode)"),
              std::string::npos)
        << o.err;
    const TLabelSheet sheet = ParseSheet(s.name);
    const bar_reader::Gray page = FirstPage(pdf);
    ASSERT_GT(page.width, 0);
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
      const Row& row = kRows[i];
      SCOPED_TRACE(row.name);
      const auto found = BarsOf(page, sheet, i);
      if (!*row.data) {
        EXPECT_FALSE(found) << "bars on a label without barcode data";
        continue;
      }
      ASSERT_TRUE(found) << "no barcode found";
      const std::string text = bar_reader::Decode(found->bars);
      ASSERT_FALSE(text.empty()) << "bars that are no barcode: " << found->bars;
      const std::string expected = row.data;
      EXPECT_EQ(expected.find('/') == std::string::npos ? text.substr(0, text.find('/')) : text, expected);
      // The manual's size at the sheet's point size, to a pixel of 600 dpi.
      const double onePixel = Mm(1.0);
      EXPECT_NEAR(Mm(found->pitch), 1.2 * s.point / 10, 0.02);
      EXPECT_NEAR(Mm(found->width), 0.6 * s.point / 10, onePixel * 1.5);
      EXPECT_NEAR(Mm(found->bottom - found->top + 1), 3.6 * s.point / 10, onePixel * 1.5);
      // 2 mm clear on every side, inside the label.
      const int clear = Px(2) - 1;
      const int x0 = found->left - clear, x1 = found->right + clear, y0 = found->top - clear,
                y1 = found->bottom + clear;
      EXPECT_GE(x0, Px(sheet.LabelX(i)));
      EXPECT_LE(x1, Px(sheet.LabelX(i) + sheet.labelWidth));
      EXPECT_LE(y1, Px(sheet.LabelY(i) + sheet.labelHeight));
      int dark = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (page.Dark(x, y) && !(x >= found->left && x < found->right && y >= found->top && y <= found->bottom))
            ++dark;
      EXPECT_EQ(dark, 0) << "marks within 2 mm of the bars";
    }
  }
}

TEST_F(LabelsCli, TextHoldsEachLabelsCodeAndAddressInTheEmbeddedFace) {
  const std::string pdf = files.Path("labels.pdf");
  ASSERT_EQ(Labels({files.Path("list.csv"), "--output", pdf}).status, 0);
  const Outcome text = Tool("pdftotext", {"-raw", pdf, "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<quint32> all = Glyphs(text.out);
  size_t at = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    for (const std::string& part : {std::string("〒") + row.code, std::string(row.address), std::string(row.name)}) {
      const size_t found = Find(all, part, at);
      EXPECT_NE(found, std::string::npos) << part << " not in\n" << text.out;
      if (found != std::string::npos) at = found;
    }
  }
  EXPECT_EQ(Find(all, kUnchecked.address), std::string::npos) << "a row 要確認 printed";
  const Outcome fonts = Tool("pdffonts", {pdf});
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  bool embedded = false;
  for (const QString& line : QString::fromStdString(fonts.out).split(QLatin1Char('\n')))
    if (line.contains(QStringLiteral("NotoSansCJK"))) embedded = line.contains(QStringLiteral(" yes "));
  EXPECT_TRUE(embedded) << fonts.out;
}

TEST_F(LabelsCli, ASheetTooSmallForTheBarsGetsNoneAndSaysSo) {
  const std::string pdf = files.Path("small.pdf");
  const char* small = "4x10,48.5x25.4,8,21.5";
  const Outcome o = Labels({files.Path("list.csv"), "--output", pdf, "--sheet", small, "--include-unchecked"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("too small for the customer barcode at 8 point"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("without a barcode: 8 (the label is too small for the bars)"), std::string::npos) << o.err;
  const TLabelSheet sheet = ParseSheet(small);
  const bar_reader::Gray page = FirstPage(pdf);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(BarsOf(page, sheet, i)) << "label " << i;
  const Outcome text = Tool("pdftotext", {"-raw", pdf, "-"});
  EXPECT_NE(Find(Glyphs(text.out), kUnchecked.address), std::string::npos);
}

TEST_F(LabelsCli, StartsFurtherOnAPartlyUsedSheet) {
  const std::string pdf = files.Path("start.pdf");
  const Outcome o = Labels({files.Path("list.csv"), "--output", pdf, "--sheet", "21", "--start", "20"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("7 labels on 2 sheets"), std::string::npos) << o.err;
  const TLabelSheet sheet = ParseSheet("21");
  const bar_reader::Gray page = FirstPage(pdf);
  EXPECT_FALSE(BarsOf(page, sheet, 0));
  const auto found = BarsOf(page, sheet, 19);
  ASSERT_TRUE(found);
  EXPECT_EQ(bar_reader::Decode(found->bars), kRows[0].data);
}

TEST_F(LabelsCli, RefusesWithoutWritingAnything) {
  files.Write("plain.csv", "氏名,郵便番号,住所\n山田 太郎,100-0013,東京都千代田区霞が関1-3-2\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"a list not filled", {files.Path("plain.csv")}, "is not a filled list"},
      {"a sheet it cannot read", {files.Path("list.csv"), "--sheet", "25"}, "cannot read the sheet"},
      {"a start past the sheet", {files.Path("list.csv"), "--start", "25"}, "past the sheet's last label"},
      {"a name column not there", {files.Path("list.csv"), "--name-column", "宛名"}, "no column \"宛名\""},
      {"a list that is not there", {files.Path("missing.csv")}, "missing.csv"},
      {"no --output", {files.Path("list.csv"), "--output", ""}, "needs --output"},
      {"the list itself as the output",
       {files.Path("list.csv"), "--output", files.Path("list.csv")},
       "is the list itself"},
      {"a device as the output", {files.Path("list.csv"), "--output", "/dev/null"}, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    if (std::find(args.begin(), args.end(), "--output") == args.end())
      args.insert(args.end(), {"--output", files.Path("out.pdf")});
    const Outcome o = Labels(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_FALSE(brevanto::FileFound(files.Path("out.pdf")));
  }
  EXPECT_EQ(brevanto::ReadFileBytes(files.Path("list.csv")), FilledList()) << "the list is as it was";
  // A folder that cannot be written: nothing is left there.
  const Outcome o = Labels({files.Path("list.csv"), "--output", files.Path("no/such/folder/out.pdf")});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("cannot create file"), std::string::npos) << o.err;
}

// The labels' Qt is loaded by brevanto-labels alone: a search starts
// without it.
TEST_F(LabelsCli, OnlyTheLabelsProgramLoadsQt) {
  const Outcome cli = Tool("ldd", {BREVANTO_CLI});
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_EQ(cli.out.find("libQt"), std::string::npos) << cli.out;
  const Outcome labels = Tool("ldd", {BREVANTO_LABELS});
  ASSERT_EQ(labels.status, 0) << labels.err;
  EXPECT_NE(labels.out.find("libQt6PrintSupport"), std::string::npos) << labels.out;
}

}  // namespace
