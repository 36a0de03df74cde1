// The list window through its widgets: a list opened, its columns found,
// filled on the worker thread, coloured and counted, reviewed, copied and
// saved in each format, and the errors a person meets.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableView>
#include <QUrl>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "postal/Kadrel.h"
#include "tables/TableFile.h"
#include "tests/lists/TableText.h"
#include "tests/ui/LivenessProbe.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/list/ListModel.h"
#include "ui/list/frmList.h"

using brevanto::ui::TFormList;

using brevanto::ui::TListModel;

namespace {

// Every row of a table file, as the program reads it back (UTF-8 fields of
// a CP932 file converted).
Table ReadBack(const std::string& path, brevanto::tables::TextEncoding* encoding = nullptr) {
  auto table = brevanto::tables::OpenTable(path);
  if (encoding) *encoding = table.reader->Encoding();
  Table rows;
  brevanto::tables::TableRow row;
  while (table.reader->Next(row)) {
    for (auto& f : row.fields) f = brevanto::lists::FieldUtf8(f, table.reader->Encoding());
    rows.push_back(row.fields);
  }
  return rows;
}

// Items as one text a failure prints readably.
std::string Lines(const QStringList& items) { return items.join(QLatin1Char('\n')).toStdString(); }

// The rows of the small list: a name, a code, an address and a note, each
// row meant to come out with one verdict.
struct ListCase {
  const char* name;
  const char* code;
  const char* address;
  const char* verdict;
  const char* resultCode;
};
const ListCase kCases[] = {
    {"一致する人", "100-0005", "東京都千代田区丸の内1-9-1", "一致", "100-0005"},
    {"番号のない人", "", "千代田区丸の内一丁目9番1号", "確定", "100-0005"},
    {"番号違いの人", "1000001", "東京都千代田区丸の内1-9-1", "不一致", "100-0005"},
    {"候補のある人", "", "札幌市中央区大通西", "候補", "060-0042"},
    {"どこにもない人", "", "架空県架空市1-1", "該当なし", ""},
    {"住所のない人", "100-0005", "", "住所を補完", "100-0005"},
    {"番号だけの人", "9999999", "", "不明な郵便番号", ""},
};
constexpr int kCandidatesRow = 3, kMismatchRow = 2;

class ListWindowTest : public TMainWindowFixture {
 protected:
  void SetUp() override {
    WriteArea({"1000000", "東京都千代田区", "1000005", "東京都千代田区丸の内", "1000001", "東京都千代田区千代田",
               "0600000", "北海道札幌市中央区", "0600042", "北海道札幌市中央区大通西(1〜19丁目)", "0640820",
               "北海道札幌市中央区大通西(20〜28丁目)"});
    WriteOrg({"1008307", "東京都千代田区丸の内2丁目2-1", "株式会社テスト商事"});
    Open();
  }
  void TearDown() override {
    list = nullptr;
    TMainWindowFixture::TearDown();
  }

  // The list of the cases, with a note holding a line break, a comma and
  // quotes, as a spreadsheet saves it.
  std::string WriteList(const std::string& name = "名簿.csv") const {
    Table t{{"氏名", "郵便番号", "住所", "メモ"}};
    for (const ListCase& c : kCases) t.push_back({c.name, c.code, c.address, ""});
    t[1][3] = "1行目\r\n2行目, \"様\"";
    files.Write(name, CsvText(t));
    return files.Path(name);
  }

  // The list window as the 機能 menu opens it.
  TFormList& ListWindow() {
    c->MenuFList->trigger();
    list = form->findChild<TFormList*>(QStringLiteral("FormList"));
    EXPECT_TRUE(list && list->isVisible());
    return *list;
  }
  template <typename T>
  T* Find(const char* name) const {
    T* found = list->findChild<T*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no " << name << " in the list window";
    return found;
  }
  QTableView* Table_() const { return Find<QTableView>("TableRows"); }
  const TListModel& Model() const {
    auto* proxy = static_cast<QSortFilterProxyModel*>(Table_()->model());
    return *static_cast<const TListModel*>(proxy->sourceModel());
  }
  // What the table shows in a row, by column heading.
  QString Cell(int shownRow, const QString& heading) const {
    const QAbstractItemModel* m = Table_()->model();
    for (int col = 0; col < m->columnCount(); ++col)
      if (m->headerData(col, Qt::Horizontal).toString() == heading) return m->index(shownRow, col).data().toString();
    ADD_FAILURE() << "no column " << heading.toStdString();
    return {};
  }
  QModelIndex VerdictIndex(int shownRow) const {
    return Table_()->model()->index(shownRow, Model().DataColumns());
  }
  void OpenWithDialog(const std::string& path) {
    ListWindow();
    platform.FileAnswers.push_back(QString::fromStdString(path));
    QSignalSpy ended(list, &TFormList::OpenEnded);
    Click(Find<QPushButton>("ButtonOpen"));
    ASSERT_TRUE(ended.wait(60000)) << "the open did not end";
  }
  // Opens `path` as a drop does and waits for the read on its worker: true
  // when the list was read and shown.
  bool OpenPath(const std::string& path) {
    QSignalSpy ended(list, &TFormList::OpenEnded);
    if (!list->OpenPath(QString::fromStdString(path))) return false;
    EXPECT_TRUE(list->Running()) << "read on a worker";
    return ended.wait(60000) && ended.back().at(0).toBool();
  }
  // Runs the fill and waits for its end.
  void Fill() {
    QSignalSpy ended(list, &TFormList::RunEnded);
    Click(Find<QPushButton>("ButtonRun"));
    ASSERT_TRUE(ended.wait(60000)) << "the run did not end";
  }
  // Saves as the save button does and waits for the save to end.
  void Save() {
    QSignalSpy ended(list, &TFormList::SaveEnded);
    Click(Find<QPushButton>("ButtonSave"));
    if (list->Running()) {
      ASSERT_TRUE(ended.wait(60000)) << "the save did not end";
    }
  }
  void OpenAndFill() {
    OpenWithDialog(WriteList());
    Fill();
  }

  TempDir files;
  TFormList* list = nullptr;
};

}  // namespace

TEST_F(ListWindowTest, OpensAListWithQuotedLineBreaksAndFindsItsColumns) {
  OpenWithDialog(WriteList());
  EXPECT_EQ(list->windowTitle(), QStringLiteral("一覧ファイルの郵便番号"));
  ASSERT_EQ(platform.FileDialogs.size(), 1);
  EXPECT_EQ(platform.FileDialogs[0].filters,
            QStringList({QStringLiteral("一覧ファイル (*.csv *.tsv *.txt *.xlsx *.xlsm *.ods)"), QStringLiteral("すべてのファイル (*)")}));
  EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();

  // The header is the table's header; the note's line break stays in its cell.
  ASSERT_EQ(Table_()->model()->rowCount(), static_cast<int>(std::size(kCases)));
  EXPECT_EQ(Table_()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("住所"));
  EXPECT_EQ(Cell(0, QStringLiteral("メモ")), QStringLiteral("1行目\r\n2行目, \"様\""));
  EXPECT_EQ(Cell(1, QStringLiteral("氏名")), QStringLiteral("番号のない人"));

  auto* address = Find<QListWidget>("ListAddressColumns");
  auto* code = Find<QComboBox>("ComboCodeColumn");
  QStringList checked;
  for (int i = 0; i < address->count(); ++i)
    if (address->item(i)->checkState() == Qt::Checked) checked << address->item(i)->text();
  EXPECT_EQ(checked, QStringList{QStringLiteral("住所")});
  EXPECT_EQ(address->count(), 4);
  EXPECT_EQ(code->currentText(), QStringLiteral("郵便番号"));
  EXPECT_EQ(code->itemText(0), QStringLiteral("（なし）"));
  EXPECT_FALSE(Find<QPushButton>("ButtonSave")->isEnabled()) << "nothing to save before a fill";
}

TEST_F(ListWindowTest, FillsColoursEachVerdictAndCountsThem) {
  OpenAndFill();
  const QColor amber(0xFF, 0xD5, 0x80), red(0xF4, 0xA0, 0xA0);
  for (int r = 0; r < static_cast<int>(std::size(kCases)); ++r) {
    const ListCase& k = kCases[r];
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Cell(r, QStringLiteral("判定")), QString::fromUtf8(k.verdict));
    EXPECT_EQ(Cell(r, QStringLiteral("郵便番号（結果）")), QString::fromUtf8(k.resultCode));
    const QVariant background = VerdictIndex(r).data(Qt::BackgroundRole);
    const std::string v = k.verdict;
    if (v == "候補" || v == "不一致") EXPECT_EQ(background.value<QColor>(), amber);
    else if (v == "該当なし" || v == "不明な郵便番号") EXPECT_EQ(background.value<QColor>(), red);
    else EXPECT_FALSE(background.isValid());
  }
  const QString summary = Find<QLabel>("LabelSummary")->text();
  for (const char* part : {"一致 1", "確定 1", "住所を補完 1", "候補 1", "不一致 1", "該当なし 1", "不明な郵便番号 1",
                           "確認済み 0", "要確認 4行", "郵便番号データ"})
    EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << part << " in " << summary.toStdString();
  EXPECT_TRUE(Find<QPushButton>("ButtonSave")->isEnabled());
}

TEST_F(ListWindowTest, TheColumnsThePersonChoosesAreTheOnesFilled) {
  OpenWithDialog(WriteList());
  // Without the code column, the rows are judged by their address alone.
  Find<QComboBox>("ComboCodeColumn")->setCurrentIndex(0);
  Fill();
  EXPECT_EQ(Cell(kMismatchRow, QStringLiteral("判定")), QStringLiteral("確定"));
  EXPECT_EQ(Cell(5, QStringLiteral("判定")), QStringLiteral("該当なし"));
  // Neither column: the window says what it needs and does not run.
  Find<QListWidget>("ListAddressColumns")->item(2)->setCheckState(Qt::Unchecked);
  Click(Find<QPushButton>("ButtonRun"));
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains(QStringLiteral("列を選んでください")));
  EXPECT_FALSE(list->Running());
}

TEST_F(ListWindowTest, TheReviewShowsTheRowsThatNeedAPersonAndTakesTheirChoice) {
  OpenAndFill();
  auto* only = Find<QCheckBox>("CheckReviewOnly");
  QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(4, only->height() / 2));
  ASSERT_TRUE(only->isChecked());
  QStringList shown;
  for (int r = 0; r < Table_()->model()->rowCount(); ++r) shown << Cell(r, QStringLiteral("判定"));
  EXPECT_EQ(shown, QStringList({QStringLiteral("不一致"), QStringLiteral("候補"), QStringLiteral("該当なし"),
                                QStringLiteral("不明な郵便番号")}));

  // 候補, double-clicked: every candidate, the one written selected.
  platform.ItemAnswers.push_back(1);
  const QRect candidates = Table_()->visualRect(VerdictIndex(1));
  QTest::mouseDClick(Table_()->viewport(), Qt::LeftButton, {}, candidates.center());
  ASSERT_EQ(platform.ItemChoices.size(), 1);
  EXPECT_EQ(Lines(platform.ItemChoices[0].items),
            Lines({QStringLiteral("060-0042  北海道札幌市中央区大通西　［北海道札幌市中央区大通西(1～19丁目)］"),
                         QStringLiteral("064-0820  北海道札幌市中央区大通西　［北海道札幌市中央区大通西(20～28丁目)］")}));
  EXPECT_EQ(platform.ItemChoices[0].current, 0);
  // Chosen, the row is reviewed and leaves the filtered table.
  EXPECT_EQ(Model().State(kCandidatesRow).added[0], "確認済み");
  EXPECT_EQ(Model().State(kCandidatesRow).added[1], "064-0820");
  EXPECT_EQ(Model().State(kCandidatesRow).added[2], "北海道札幌市中央区大通西");
  EXPECT_FALSE(Model().State(kCandidatesRow).added[3].empty()) << "the note stays";
  EXPECT_EQ(Table_()->model()->rowCount(), 3);
  EXPECT_TRUE(Find<QLabel>("LabelSummary")->text().contains(QStringLiteral("確認済み 1")));
  EXPECT_TRUE(Find<QLabel>("LabelSummary")->text().contains(QStringLiteral("候補 0")));

  // 不一致, by Enter: the address's code and the code given; the given one chosen.
  platform.ItemAnswers.push_back(1);
  Table_()->setFocus();
  Table_()->setCurrentIndex(VerdictIndex(0));
  QTest::keyClick(Table_(), Qt::Key_Return);
  ASSERT_EQ(platform.ItemChoices.size(), 2);
  EXPECT_EQ(Lines(platform.ItemChoices[1].items),
            Lines({QStringLiteral("100-0005  東京都千代田区丸の内1-9-1"),
                         QStringLiteral("100-0001  東京都千代田区千代田（入力の郵便番号）")}));
  EXPECT_EQ(Model().State(kMismatchRow).added[1], "100-0001");
  EXPECT_EQ(Model().State(kMismatchRow).added[0], "確認済み");

  // A cancelled choice and a row without candidates change nothing.
  const std::vector<std::string> before = Model().State(4).added;
  Table_()->setCurrentIndex(VerdictIndex(0));  // 該当なし
  QTest::keyClick(Table_(), Qt::Key_Return);
  EXPECT_EQ(platform.ItemChoices.size(), 2);
  EXPECT_EQ(Model().State(4).added, before);
}

// The codes a person chose are not lost without a question: not by a run
// again, another list, or the program's end; a saved list asks nothing.
TEST_F(ListWindowTest, AsksBeforeChoicesNotSavedAreLost) {
  OpenAndFill();
  const std::string other = WriteList("別の名簿.csv");
  EXPECT_TRUE(list->MayDropReview()) << "nothing chosen yet";
  auto choose = [&] {
    platform.ItemAnswers.push_back(1);
    Table_()->setFocus();
    Table_()->setCurrentIndex(VerdictIndex(kCandidatesRow));
    QTest::keyClick(Table_(), Qt::Key_Return);
    ASSERT_EQ(Model().State(kCandidatesRow).added[0], "確認済み");
  };
  choose();
  platform.ConfirmAnswer = false;
  const auto asked = [&](qsizetype before) {
    return platform.Questions.size() == before + 1 &&
           platform.Questions.back().text.contains(QStringLiteral("保存していない確認があります"));
  };
  qsizetype questions = platform.Questions.size();
  Click(Find<QPushButton>("ButtonRun"));
  EXPECT_TRUE(asked(questions)) << "実行 again";
  EXPECT_FALSE(list->Running());
  questions = platform.Questions.size();
  EXPECT_FALSE(list->OpenPath(QString::fromStdString(other)));
  EXPECT_TRUE(asked(questions)) << "another list";
  questions = platform.Questions.size();
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(asked(questions)) << "the program's end";
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Model().State(kCandidatesRow).added[0], "確認済み") << "kept, as the person answered";

  // Saved, nothing to lose: no question. The copy of a private list is as
  // private.
  ASSERT_EQ(::chmod(files.Path("名簿.csv").c_str(), 0600), 0);
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("saved.csv")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  Save();
  struct stat saved {};
  ASSERT_EQ(::stat(files.Path("saved.csv").c_str(), &saved), 0);
  EXPECT_EQ(saved.st_mode & 0777, 0600u);
  questions = platform.Questions.size();
  Fill();
  EXPECT_EQ(platform.Questions.size(), questions);
  // Chosen again and the person agrees: the run goes on.
  choose();
  platform.ConfirmAnswer = true;
  Fill();
  EXPECT_TRUE(asked(questions));
  EXPECT_EQ(Model().State(kCandidatesRow).added[0], "候補");

  // The data reloaded while a run lasts: its results are said to be of the
  // data before.
  QSignalSpy ended(list, &TFormList::RunEnded);
  Click(Find<QPushButton>("ButtonRun"));
  ASSERT_TRUE(list->Running());
  list->DataReloaded();
  ASSERT_TRUE(ended.wait(60000));
  ASSERT_FALSE(platform.Messages.isEmpty());
  EXPECT_TRUE(platform.Messages.back().contains(QStringLiteral("読み込み直されました"))) << platform.Messages.back().toStdString();
}

TEST_F(ListWindowTest, CopiesTheSelectedCellsAsTabSeparatedText) {
  OpenAndFill();
  Table_()->setFocus();
  Table_()->selectionModel()->select(QItemSelection(Table_()->model()->index(0, 0), Table_()->model()->index(1, 1)),
                                     QItemSelectionModel::Select);
  Table_()->selectionModel()->select(Table_()->model()->index(0, 3), QItemSelectionModel::Select);
  QTest::keyClick(Table_(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform.Clipboard, QStringLiteral("一致する人\t100-0005\t\t\"1行目\r\n2行目, \"\"様\"\"\"\r\n"
                                               "番号のない人\t\t\t\r\n"));
}

TEST_F(ListWindowTest, SavesInEachFormatAndKeepsTheFolderAndFormat) {
  const std::string input = WriteList();
  OpenWithDialog(input);
  Fill();
  platform.ItemAnswers.push_back(1);
  Table_()->setCurrentIndex(VerdictIndex(kCandidatesRow));
  Table_()->setFocus();
  QTest::keyClick(Table_(), Qt::Key_Return);
  ASSERT_EQ(Model().State(kCandidatesRow).added[0], "確認済み");

  using brevanto::tables::TextEncoding;
  const struct {
    const char* filter;
    const char* file;
    TextEncoding encoding;
    bool bom;
  } formats[] = {
      {"Excel ブック (*.xlsx)", "out", TextEncoding::Utf8, false},  // the extension added
      {"CSV UTF-8 BOM付き (*.csv)", "out-utf8.csv", TextEncoding::Utf8Bom, true},
      {"CSV Shift_JIS (*.csv)", "out-sjis.csv", TextEncoding::Cp932, false},
      {"タブ区切り (*.tsv)", "out.tsv", TextEncoding::Utf8Bom, true},
  };
  Table expected{{"氏名", "郵便番号", "住所", "メモ", "判定", "郵便番号（結果）", "住所（結果）", "備考"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.filter);
    platform.SaveAnswers.push_back(QString::fromStdString(files.Path(f.file)));
    platform.SaveFilterAnswers.push_back(QString::fromUtf8(f.filter));
    Save();
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();
    const std::string written = files.Path(f.file) + (std::string(f.file) == "out" ? ".xlsx" : "");
    TextEncoding encoding{};
    const Table back = ReadBack(written, &encoding);
    if (std::string(f.file) != "out") {
      EXPECT_EQ(encoding, f.encoding);
    }
    ASSERT_EQ(back.size(), std::size(kCases) + 1);
    EXPECT_EQ(back[0], expected[0]);
    EXPECT_EQ(back[1][3], "1行目\r\n2行目, \"様\"");
    EXPECT_EQ(back[1][4], "一致");
    EXPECT_EQ(back[kCandidatesRow + 1][4], "確認済み");
    EXPECT_EQ(back[kCandidatesRow + 1][5], "064-0820");
    EXPECT_EQ(back[kMismatchRow + 1][1], "1000001") << "the list's own fields as they were";
    EXPECT_EQ(back[kMismatchRow + 1][5], "100-0005");
  }
  // The dialog offered the input's own format and name, beside it.
  ASSERT_EQ(platform.SaveDialogs.size(), 4);
  EXPECT_EQ(platform.SaveDialogs[0].filters.size(), 5);
  EXPECT_EQ(platform.SaveDialogs[0].fileName, QStringLiteral("名簿_郵便番号.csv"));
  EXPECT_EQ(platform.SaveDialogs[0].filter, QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  EXPECT_EQ(platform.SaveDialogs[0].directory + QLatin1Char('/'), QString::fromStdString(files.Path()));

  list->close();
  const std::string settings = brevanto::Cp932ToUtf8(SettingsBytes());
  EXPECT_NE(settings.find("[ListWindow]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Format=3"), std::string::npos) << settings;
  EXPECT_NE(settings.find("SaveFolder=" + files.Path().substr(0, files.Path().size() - 1)), std::string::npos) << settings;
  EXPECT_NE(settings.find("Width="), std::string::npos) << settings;
}

TEST_F(ListWindowTest, AListBelowItsTitleIsReadInItsCodesTownAndSavedWithItsTitle) {
  // A title and a blank row above the header; the addresses name no city.
  files.Write("町.csv", CsvText({{"丸の内の会員名簿", ""},
                                 {},
                                 {"No", "〒", "所　在　地"},
                                 {"1", "100-0005", "丸の内1-9-1"},
                                 {"2", "100-0001", "丸の内2-7-2"}}));
  OpenWithDialog(files.Path("町.csv"));
  EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_NE(Find<QLabel>("LabelFile")->text().indexOf(QStringLiteral("見出し: 3行目　住所: 所　在　地　郵便番号: 〒")),
            -1)
      << Find<QLabel>("LabelFile")->text().toStdString();
  ASSERT_EQ(Table_()->model()->rowCount(), 2);
  EXPECT_TRUE(Find<QLineEdit>("EditMunicipality")->text().isEmpty());
  Fill();
  EXPECT_EQ(Cell(0, QStringLiteral("判定")), QStringLiteral("一致"));
  EXPECT_EQ(Cell(1, QStringLiteral("判定")), QStringLiteral("不一致"));
  EXPECT_EQ(Cell(1, QStringLiteral("郵便番号（結果）")), QStringLiteral("100-0005"));

  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("町_保存.csv")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  Save();
  const Table back = ReadBack(files.Path("町_保存.csv"));
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0], (std::vector<std::string>{"丸の内の会員名簿", ""}));  // as it was, no verdict
  EXPECT_EQ(back[2].back(), "備考");
  EXPECT_EQ(back[3][3], "一致");
}

TEST_F(ListWindowTest, ShowsTheSplitColumnsThatCompleteTheAddress) {
  files.Write("施設.csv", CsvText({{"名称", "所在地_連結表記", "所在地_都道府県", "所在地_市区町村"},
                                  {"a", "丸の内1-9-1", "東京都", "千代田区"}}));
  OpenWithDialog(files.Path("施設.csv"));
  EXPECT_NE(Find<QLabel>("LabelFile")->text().indexOf(
                QStringLiteral("住所: 所在地_連結表記（補う列: 所在地_都道府県＋所在地_市区町村）")),
            -1)
      << Find<QLabel>("LabelFile")->text().toStdString();
  Fill();
  EXPECT_EQ(Cell(0, QStringLiteral("判定")), QStringLiteral("確定"));
  EXPECT_EQ(Cell(0, QStringLiteral("郵便番号（結果）")), QStringLiteral("100-0005"));
}

TEST_F(ListWindowTest, TheWorkbookSavedOpensAgain) {
  OpenAndFill();
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("book.xlsx")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("Excel ブック (*.xlsx)"));
  Save();
  ASSERT_TRUE(OpenPath(files.Path("book.xlsx")));
  EXPECT_EQ(Table_()->model()->rowCount(), static_cast<int>(std::size(kCases)));
  EXPECT_EQ(Cell(0, QStringLiteral("判定")), QStringLiteral("一致")) << "the earlier results are the workbook's columns now";
  EXPECT_EQ(Find<QComboBox>("ComboCodeColumn")->currentText(), QStringLiteral("郵便番号"));

  // A workbook saved as a workbook is that workbook, its sheet edited:
  // every other part as it was, the results after its columns.
  Fill();
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("again.xlsx")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("Excel ブック (*.xlsx)"));
  Save();
  EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();
  const Table again = ReadBack(files.Path("again.xlsx"), nullptr);
  ASSERT_EQ(again.size(), std::size(kCases) + 1);
  ASSERT_EQ(again[0].size(), 12u);
  EXPECT_EQ(again[0][4], "判定");
  EXPECT_EQ(again[0][8], "判定") << "the new results after the columns the workbook had";
  ASSERT_GE(again[1].size(), 9u);
  EXPECT_EQ(again[1][8], "一致");

  // A workbook with macros (made from the one saved: its content type
  // macro-enabled, a vbaProject.bin added) is saved as one: offered as
  // .xlsm, a name typed .xlsm kept so, another given .xlsm.
  const std::string xlsm = files.Path("macros.xlsm");
  std::filesystem::copy_file(files.Path("again.xlsx"), xlsm);
  {
    int error = 0;
    zip_t* z = zip_open(xlsm.c_str(), 0, &error);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "[Content_Types].xml", 0, &st), 0);
    std::string types(st.size, '\0');
    zip_file_t* f = zip_fopen(z, "[Content_Types].xml", 0);
    zip_fread(f, types.data(), st.size);
    zip_fclose(f);
    const std::string plain = "spreadsheetml.sheet.main+xml";
    ASSERT_NE(types.find(plain), std::string::npos) << types;
    types.replace(types.find(plain), plain.size(), "ms-excel.sheet.macroEnabled.main+xml");
    zip_file_add(z, "[Content_Types].xml", zip_source_buffer(z, types.data(), types.size(), 0), ZIP_FL_OVERWRITE);
    const char vba[] = "the office's macros";
    zip_file_add(z, "xl/vbaProject.bin", zip_source_buffer(z, vba, sizeof vba - 1, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  ASSERT_TRUE(OpenPath(xlsm));
  Fill();
  const QString macroFilter = QStringLiteral("Excel マクロ有効ブック (*.xlsm)");
  for (const char* name : {"typed.xlsm", "named"}) {
    platform.SaveAnswers.push_back(QString::fromStdString(files.Path(name)));
    platform.SaveFilterAnswers.push_back(macroFilter);
    Save();
    EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_EQ(platform.SaveDialogs.back().fileName, QStringLiteral("macros_郵便番号.xlsm"));
  EXPECT_EQ(platform.SaveDialogs.back().filter, macroFilter);
  EXPECT_TRUE(std::filesystem::exists(files.Path("typed.xlsm")));
  EXPECT_FALSE(std::filesystem::exists(files.Path("typed.xlsm.xlsx")));
  EXPECT_TRUE(std::filesystem::exists(files.Path("named.xlsm")));
  EXPECT_EQ(ReadBack(files.Path("named.xlsm"), nullptr)[1][12], "一致");

  // Closed while a save is under way, the window lets it end first, live
  // meanwhile (the GUI thread never waits for it), and closes then.
  Fill();
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("closed.csv")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  QSignalSpy ended(list, &TFormList::SaveEnded);
  Click(Find<QPushButton>("ButtonSave"));
  if (list->Saving()) {
    EXPECT_FALSE(list->close());
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(ended.wait(60000));
  }
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(list->Running());
  EXPECT_EQ(ReadBack(files.Path("closed.csv")).size(), std::size(kCases) + 1);

  // The program closed during a save: the same, then the program ends.
  ListWindow();
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("ended.csv")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  QSignalSpy saved(list, &TFormList::SaveEnded);
  Click(Find<QPushButton>("ButtonSave"));
  if (list->Saving()) {
    EXPECT_FALSE(form->close());
    ASSERT_TRUE(saved.wait(60000));
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadBack(files.Path("ended.csv")).size(), std::size(kCases) + 1);
}

TEST_F(ListWindowTest, RefusesTheInputAsTheOutputAndALostCharacterInShiftJis) {
  const std::string input = WriteList();
  const std::string before = brevanto::ReadFileBytes(input);
  OpenWithDialog(input);
  Fill();
  platform.SaveAnswers.push_back(QString::fromStdString(input));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV UTF-8 BOM付き (*.csv)"));
  Save();
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains(QStringLiteral("一覧ファイルは上書きしません"))) << platform.Messages[0].toStdString();
  EXPECT_EQ(brevanto::ReadFileBytes(input), before);

  // A name that CP932 cannot hold, saved as Shift_JIS: said, and no file.
  Table t{{"氏名", "住所"}, {"𠮷田", "千代田区丸の内1-1"}};
  files.Write("吉田.csv", CsvText(t));
  ASSERT_TRUE(OpenPath(files.Path("吉田.csv")));
  Fill();
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("吉田-sjis.csv")));
  platform.SaveFilterAnswers.push_back(QStringLiteral("CSV Shift_JIS (*.csv)"));
  Save();
  ASSERT_EQ(platform.Messages.size(), 2);
  EXPECT_TRUE(platform.Messages[1].contains(QStringLiteral("Shift_JIS で表せない文字"))) << platform.Messages[1].toStdString();
  for (const std::string& e : files.Entries()) EXPECT_EQ(e.find("sjis"), std::string::npos) << e;
}

TEST_F(ListWindowTest, ABrokenFileIsNamedInAMessageAndTheListStays) {
  OpenWithDialog(WriteList());
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"a workbook that is not one", "broken.xlsx", std::string("PK\x03\x04garbage", 11), "broken.xlsx"},
      {"an empty file", "empty.csv", "", "empty.csv"},
      {"a file that is not there", "missing.csv", "", "missing.csv"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    if (std::string(k.file) != "missing.csv") files.Write(k.file, k.bytes);
    platform.Messages.clear();
    EXPECT_FALSE(OpenPath(files.Path(k.file)));
    ASSERT_EQ(platform.Messages.size(), 1);
    EXPECT_TRUE(platform.Messages[0].contains(QString::fromUtf8(k.said))) << platform.Messages[0].toStdString();
    EXPECT_EQ(Table_()->model()->rowCount(), static_cast<int>(std::size(kCases))) << "the list open before stays";
  }
}

TEST_F(ListWindowTest, StopsARunAndClosesDuringOne) {
  Table t{{"住所", "郵便番号"}};
  for (int i = 0; i < 50000; ++i) t.push_back({"千代田区丸の内" + std::to_string(i % 9 + 1) + "-1-1", ""});
  files.Write("big.csv", CsvText(t));
  OpenWithDialog(files.Path("big.csv"));

  QSignalSpy ended(list, &TFormList::RunEnded);
  Click(Find<QPushButton>("ButtonRun"));
  EXPECT_TRUE(list->Running());
  EXPECT_TRUE(Find<QProgressBar>("ProgressFill")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("ButtonOpen")->isEnabled());
  Click(Find<QPushButton>("ButtonCancel"));
  ASSERT_TRUE(ended.wait(30000));
  EXPECT_FALSE(list->Running());
  EXPECT_FALSE(Model().Filled()) << "a stopped run leaves the list as it was";
  EXPECT_FALSE(Find<QProgressBar>("ProgressFill")->isVisible());
  EXPECT_TRUE(Find<QPushButton>("ButtonRun")->isEnabled());
  EXPECT_TRUE(platform.Messages.isEmpty());

  // Closing during a run stops it and closes at once; so does the program.
  Click(Find<QPushButton>("ButtonRun"));
  ASSERT_TRUE(list->Running());
  QElapsedTimer closing;
  closing.start();
  EXPECT_TRUE(list->close());
  EXPECT_FALSE(list->Running());
  EXPECT_LT(closing.elapsed(), 5000);
  ListWindow();
  Click(Find<QPushButton>("ButtonRun"));
  ASSERT_TRUE(list->Running());
  list = nullptr;
  EXPECT_TRUE(form->close());
  form.reset();  // the window and its list window go; the worker with them
}

TEST_F(ListWindowTest, AListDroppedOnTheMainWindowOpensInTheListWindow) {
  const std::string path = WriteList("dropped.csv");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(form.get(), &drop);
  list = form->findChild<TFormList*>(QStringLiteral("FormList"));
  ASSERT_TRUE(list && list->isVisible());
  if (list->Running()) {
    QSignalSpy ended(list, &TFormList::OpenEnded);
    ASSERT_TRUE(ended.wait(60000));
  }
  EXPECT_EQ(Table_()->model()->rowCount(), static_cast<int>(std::size(kCases)));

  // Anything else is not taken.
  QMimeData other;
  other.setUrls({QUrl::fromLocalFile(QString::fromStdString(files.Path("picture.png")))});
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, {});
  refused.setAccepted(false);
  QApplication::sendEvent(form.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

// Every organisation of the country as a customer list, filled against the
// whole country's data imported from the archives kept in the repository:
// the window answers throughout.
TEST_F(ListWindowTest, FillsTheCountrysOrganisationsAndStaysLive) {
  const char* csv = std::getenv("BREVANTO_OFFICIAL_CSV");
  if (!csv || !*csv || !std::ifstream(std::string(csv) + "/JIGYOSYO.CSV"))
    FAIL() << "the official KEN_ALL.CSV and JIGYOSYO.CSV are not there (BREVANTO_OFFICIAL_CSV): the repository keeps "
              "their archives in data/postal";
  form.reset();
  brevanto::TqvKadrel::ImportInto(dir.Path(), std::string(csv) + "/KEN_ALL.CSV", std::string(csv) + "/JIGYOSYO.CSV", {});
  Open();
  // 名称, 郵便番号, 住所 of each organisation (kind 0), as the postal
  // service publishes it, in CP932 as a spreadsheet saves "CSV".
  std::string bytes = brevanto::Utf8ToCp932("名称,郵便番号,住所\r\n");
  size_t rows = 0;
  {
    auto table = brevanto::tables::OpenTable(std::string(csv) + "/JIGYOSYO.CSV");
    brevanto::tables::TableRow row;
    while (table.reader->Next(row)) {
      const auto& f = row.fields;
      if (f.size() < 11 || f[10] != "0") continue;
      std::string name;
      for (char ch : f[2]) name += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      bytes += "\"" + name + "\"," + f[7] + "," + f[3] + f[4] + f[5] + f[6] + "\r\n";
      ++rows;
    }
  }
  EXPECT_GT(rows, 20000u);
  files.Write("organisations.csv", bytes);
  OpenWithDialog(files.Path("organisations.csv"));
  ASSERT_EQ(Table_()->model()->rowCount(), static_cast<int>(rows));

  TLivenessProbe probe(*list, [this] { return list && list->Running(); });
  Fill();
  std::cout << "[ measure  ] " << rows << " rows; the window answered within " << probe.LongestDelayMs
            << " ms; " << probe.Paints << " paints\n";
  RecordProperty("longest_delay_ms", static_cast<int>(probe.LongestDelayMs));
  // Live, not fast: a fill on the window's own thread would hold the event
  // loop for the whole run (seconds), while a busy machine or a sanitizer's
  // build may delay a tick by a tenth of a second. How late the ticks come
  // is a figure for bench_window_*, not for a test.
  EXPECT_LT(probe.LongestDelayMs, 1000);
  EXPECT_GT(probe.Ticks, 10) << "the run was too short to tell";
  const TListModel::TCounts counts = Model().Counts();
  size_t judged = 0;
  for (size_t n : counts.byVerdict) judged += n;
  EXPECT_EQ(judged, rows);
  EXPECT_GT(counts.byVerdict[static_cast<int>(brevanto::lists::Verdict::Match)], rows * 9 / 10);
}
