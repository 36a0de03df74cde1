// Searching from the window: results, messages, narrowing, history, line
// display and the list font, seen as a person sees them.
#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QRadioButton>
#include <functional>

#include <unistd.h>
#include <QTimer>

#include "tests/ui/MainWindowFixture.h"
#include "ui/RadioGroup.h"
#include "ui/frmImpt.h"

namespace {

const QStringList kAreaLines = {
    "1000001 東京都千代田区千代田",
    "1000002 東京都千代田区皇居外苑",
    "1000004 東京都千代田区大手町",
    "1020072 東京都千代田区飯田橋",
};
// Every line of both sets, in the order a search of both shows them.
const QStringList kAllLines = {
    "1000001 東京都千代田区千代田",       "1000002 東京都千代田区皇居外苑",
    "1000004 東京都千代田区大手町",       "1008111 東京都千代田区千代田1-1 宮内庁",
    "1008799 東京都千代田区大手町1-1-1 ", "1008994 東京都千代田区大手町2-3-3 (株)ABC商事",
    "1020072 東京都千代田区飯田橋",
};

class SearchTest : public TMainWindowFixture {
 protected:
  void WriteBoth() {
    WriteArea({"1000001", "東京都千代田区千代田", "1000002", "東京都千代田区皇居外苑", "1000004",
               "東京都千代田区大手町", "1020072", "東京都千代田区飯田橋"});
    WriteOrg({"1008111", "東京都千代田区千代田1-1", "宮内庁", "1008799", "東京都千代田区大手町1-1-1", "", "1008994",
              "東京都千代田区大手町2-3-3", "(株)ABC商事"});
  }
  // Both sets present and both boxes checked.
  TFormMain& OpenBoth() {
    WriteBoth();
    TFormMain& w = Open();
    c->CheckOrganization->setChecked(true);
    return w;
  }
  QStringList History() const {
    QStringList items;
    for (int i = 0; i < c->ComboSearch->count(); ++i) items << c->ComboSearch->itemText(i);
    return items;
  }
  // The cursor in force whenever a message is open.
  void RecordCursorWhileMessagesShow(QList<Qt::CursorShape>& shapes) {
    platform.WhileMessageShown = [&shapes](QWidget*, const QString&) {
      const QCursor* c = QGuiApplication::overrideCursor();
      shapes << (c ? c->shape() : Qt::ArrowCursor);
    };
  }
};

TEST_F(SearchTest, EnterInTheBoxShowsTheResultsAndTheirCount) {
  WriteBoth();
  TFormMain& w = Open();
  Type("千代田");
  QTest::keyClick(c->ComboSearch->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(ListLines(), kAreaLines);
  EXPECT_EQ(w.windowTitle(), "Brevanto（4件）");
  EXPECT_TRUE(c->ButtonNarrow->isEnabled());
  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Both sets: one list in code order, organizations among the areas.
  c->CheckOrganization->setChecked(true);
  Click(c->ButtonSearch);
  EXPECT_EQ(ListLines(), kAllLines);
  EXPECT_EQ(w.windowTitle(), "Brevanto（7件）");
}

TEST_F(SearchTest, TheQueryGoesToTheStoreAsTyped) {
  TFormMain& w = OpenBoth();
  // Full-width digits and a legal-form word are folded by the store, so
  // they find the stored forms.
  Search("株式会社ＡＢＣ");
  EXPECT_EQ(ListLines(), QStringList{kAllLines[5]});
  SetModeIndex(3);
  Search("１００");
  EXPECT_EQ(ListLines().size(), 6);
  EXPECT_EQ(w.windowTitle(), "Brevanto（6件）");
}

TEST_F(SearchTest, NothingFoundWhileTheHourglassShows) {
  TFormMain& w = OpenBoth();
  Search("千代田");
  QList<Qt::CursorShape> shapes;
  RecordCursorWhileMessagesShow(shapes);
  Search("横浜");
  EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
  EXPECT_EQ(shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_EQ(w.windowTitle(), "Brevanto");
  EXPECT_FALSE(c->ButtonNarrow->isEnabled());
}

TEST_F(SearchTest, AnEmptyBoxTouchesNothing) {
  TFormMain& w = OpenBoth();
  Search("千代田");
  const QStringList history = History();
  for (QPushButton* button : {c->ButtonSearch, c->ButtonNarrow}) {
    SCOPED_TRACE(button->objectName().toStdString());
    platform.Messages.clear();
    QList<Qt::CursorShape> shapes;
    RecordCursorWhileMessagesShow(shapes);
    Type("");
    Click(button);
    EXPECT_EQ(platform.Messages, QStringList{"検索文字列を入力してください"});
    EXPECT_EQ(shapes, QList<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(ListLines(), kAllLines);
    EXPECT_EQ(w.windowTitle(), "Brevanto（7件）");
    EXPECT_TRUE(c->ButtonNarrow->isEnabled());
    EXPECT_EQ(History(), history);
  }
  // A text of blanks is not empty.
  platform.Messages.clear();
  Search(" ");
  EXPECT_EQ(ListLines().size(), 7);
}

// A refused search after a successful one: the message, an empty list, the
// query in the history, and the old caption and narrow button.
TEST_F(SearchTest, RefusedSearches) {
  struct Row {
    const char* name;
    bool orgData;
    std::function<void(TFormMain&)> setUp;
    QString query, message;
  };
  const Row rows[] = {
      {"no box checked", true, [this](TFormMain&) { c->CheckArea->setChecked(false); }, "千代田", "内部エラー：4"},
      {"no mode selected", true, [this](TFormMain&) { SetModeIndex(-1); }, "千代田", "内部エラー：3"},
      {"length does not fit the mode", true, [this](TFormMain&) { SetModeIndex(4); }, "100",
       "検索文字列の長さがモードと合致していません"},
      {"organization mode, area box only", true,
       [this](TFormMain&) {
         SetModeIndex(2);
         c->CheckOrganization->setChecked(false);
       },
       "宮内庁", "事業所郵便番号の欄をチェックしてください"},
      {"organization mode, no organization data", false, [this](TFormMain&) { SetModeIndex(2); }, "宮内庁",
       "事業所郵便番号データがありません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBoth();
    if (!row.orgData) ::unlink(dir.Path("KadrelO.txt").c_str());
    TFormMain& w = Open();
    Search("千代田");
    ASSERT_EQ(w.windowTitle(), "Brevanto（4件）");
    platform.Messages.clear();
    QList<Qt::CursorShape> shapes;
    RecordCursorWhileMessagesShow(shapes);
    row.setUp(w);
    Search(row.query);
    EXPECT_EQ(platform.Messages, QStringList{row.message});
    EXPECT_EQ(shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ListLines().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Brevanto（4件）");
    EXPECT_TRUE(c->ButtonNarrow->isEnabled());
    EXPECT_TRUE(History().contains(row.query));

    // Narrowing the empty list finds nothing.
    platform.Messages.clear();
    Click(c->ButtonNarrow);
    EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
    platform.WhileMessageShown = nullptr;
    form.reset();
  }
}

// With no record set loaded, a search offers the import instead of failing;
// Yes opens the import dialog, No leaves everything as it was.
TEST_F(SearchTest, NothingToSearchOffersTheImport) {
  const QString offer = QStringLiteral(
      "検索できる郵便番号データがまだありません。\r\n\r\n"
      "日本郵便の郵便番号ファイル（KEN_ALL.CSV、JIGYOSYO.CSV）をインポートしますか？");
  struct Row {
    const char* name;
    std::function<void()> data;
    QStringList loadMessages;
  };
  const Row rows[] = {
      {"no data files", [] {}, {}},
      {"area file with an odd line count", [&] { WriteArea({"1000001"}); }, {"行数エラー（KadrelA.txt）"}},
  };
  for (const Row& row : rows) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (yes ? ", yes" : ", no"));
      ::unlink(dir.Path("KadrelA.txt").c_str());
      row.data();
      platform.Messages.clear();
      platform.Questions.clear();
      platform.ConfirmAnswer = yes;
      TFormMain& w = Open();
      bool dialogShown = false;
      QTimer::singleShot(0, &w, [&] {
        dialogShown = QApplication::activeModalWidget() == c->FormImport();
        if (dialogShown) c->FormImport()->reject();
      });
      Search("千代田");
      EXPECT_EQ(platform.Messages, row.loadMessages);
      ASSERT_EQ(platform.Questions.size(), 1);
      EXPECT_EQ(platform.Questions[0].title, "確認");
      EXPECT_EQ(platform.Questions[0].text, offer);
      EXPECT_EQ(dialogShown, yes);
      EXPECT_EQ(History(), QStringList{"千代田"});
      EXPECT_EQ(w.windowTitle(), "Brevanto");
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      form.reset();
    }
  }
}

TEST_F(SearchTest, Narrowing) {
  struct Row {
    const char* query;
    QStringList kept;  // empty: nothing kept
  };
  const Row rows[] = {
      {"０７２", {kAllLines[6]}},                // full-width digits, found in a code
      {"１－１", {kAllLines[3], kAllLines[4]}},  // folded as a search folds
      {"株式会社", {kAllLines[5]}},              // the legal-form word becomes "(株)"
      {"9 東京", {kAllLines[4]}},                // whole lines: code, space and address
      {"千代田", kAllLines},                     // everything kept
      {"横浜", {}},
  };
  TFormMain& w = OpenBoth();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    Search("千代田");
    platform.Messages.clear();
    // Narrowing always sets the caption when it keeps lines.
    w.setWindowTitle("(before)");
    Type(row.query);
    Click(c->ButtonNarrow);
    if (row.kept.isEmpty()) {
      EXPECT_EQ(platform.Messages, QStringList{"見つかりませんでした"});
      EXPECT_EQ(ListLines(), kAllLines);
      EXPECT_EQ(w.windowTitle(), "(before)");
    } else {
      EXPECT_TRUE(platform.Messages.isEmpty());
      EXPECT_EQ(ListLines(), row.kept);
      EXPECT_EQ(w.windowTitle(), QString("Brevanto（%1件）").arg(row.kept.size()));
    }
    EXPECT_TRUE(c->ButtonNarrow->isEnabled());
    EXPECT_TRUE(History().contains(row.query));
  }
  // Narrowing narrows what is shown, again and again.
  Search("千代田");
  Type("大手町");
  Click(c->ButtonNarrow);
  Type("2-3");
  Click(c->ButtonNarrow);
  EXPECT_EQ(ListLines(), QStringList{kAllLines[5]});
}

TEST_F(SearchTest, HistoryEntriesAreExactAndSorted) {
  OpenBoth();
  EXPECT_FALSE(c->MenuFHistoryClear->isEnabled());
  for (const char* query : {"b", "千代田", "A", "a", "C", "1000", "a", "千代田"}) Search(query);
  EXPECT_EQ(History(), (QStringList{"1000", "A", "a", "b", "C", "千代田"}));
  EXPECT_TRUE(c->MenuFHistoryClear->isEnabled());

  // Adding an entry leaves the box as typed, even beside an entry that
  // differs only in case.
  Type("abc");
  QTest::keyClick(c->ComboSearch->lineEdit(), Qt::Key_Return);
  Type("ABC");
  QTest::keyClick(c->ComboSearch->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(c->ComboSearch->currentText(), "ABC");
  EXPECT_EQ(ListLines(), QStringList{kAllLines[5]});
  EXPECT_EQ(History().count("abc") + History().count("ABC"), 2);
}

TEST_F(SearchTest, HistoryOffAndClear) {
  OpenBoth();
  Search("千代田");
  Type("大手町");
  Click(c->ButtonNarrow);
  ASSERT_EQ(History().size(), 2);

  c->MenuFHistory->trigger();  // off: the entries and the box are emptied
  EXPECT_FALSE(c->MenuFHistory->isChecked());
  EXPECT_TRUE(History().isEmpty());
  EXPECT_EQ(c->ComboSearch->currentText(), "");
  EXPECT_FALSE(c->MenuFHistoryClear->isEnabled());
  Search("千代田");
  Type("大手町");
  Click(c->ButtonNarrow);
  EXPECT_TRUE(History().isEmpty());

  c->MenuFHistory->trigger();  // on again: nothing else changes
  EXPECT_TRUE(c->MenuFHistory->isChecked());
  EXPECT_EQ(c->ComboSearch->currentText(), "大手町");
  EXPECT_FALSE(c->MenuFHistoryClear->isEnabled());
  Search("皇居");
  EXPECT_EQ(History(), QStringList{"皇居"});
  EXPECT_TRUE(c->MenuFHistoryClear->isEnabled());

  c->MenuFHistoryClear->trigger();
  EXPECT_TRUE(History().isEmpty());
  EXPECT_EQ(c->ComboSearch->currentText(), "");
  EXPECT_FALSE(c->MenuFHistoryClear->isEnabled());
  EXPECT_TRUE(c->MenuFHistory->isChecked());
}

TEST_F(SearchTest, DoubleClickShowsTheSelectedLine) {
  OpenBoth();
  QTest::mouseDClick(c->ListBoxMain->viewport(), Qt::LeftButton);
  EXPECT_TRUE(platform.Messages.isEmpty());  // nothing selected

  Search("千代田");
  const QRect line = c->ListBoxMain->visualRect(c->ListBoxMain->model()->index(5, 0));
  QTest::mouseDClick(c->ListBoxMain->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_EQ(platform.Messages, QStringList{kAllLines[5]});
}

TEST_F(SearchTest, FontDialog) {
  TFormMain& w = OpenBoth();
  const QFont before = c->ListBoxMain->font();

  // The dialog opens on the Japanese monospaced face that draws the list.
  platform.FontAnswers.push_back(std::nullopt);  // cancelled
  c->MenuFFont->trigger();
  ASSERT_EQ(platform.FontDialogInitials.size(), 1);
  EXPECT_EQ(platform.FontDialogInitials[0].family(), "Noto Sans Mono CJK JP");
  EXPECT_EQ(platform.FontDialogInitials[0].pointSize(), before.pointSize());
  EXPECT_EQ(c->ListBoxMain->font(), before);
  EXPECT_EQ(c->ComboSearch->font(), before);

  // Confirming that face at another size keeps the list's font name.
  QFont sameFace = platform.FontDialogInitials[0];
  sameFace.setPointSize(16);
  platform.FontAnswers.push_back(sameFace);
  c->MenuFFont->trigger();
  EXPECT_EQ(c->ListBoxMain->font().family(), "ＭＳ ゴシック");
  EXPECT_EQ(c->ListBoxMain->font().pointSize(), 16);

  QFont chosen("Noto Sans CJK JP", 20);
  chosen.setBold(true);
  platform.FontAnswers.push_back(chosen);
  c->MenuFFont->trigger();
  EXPECT_EQ(c->ListBoxMain->font(), chosen);
  EXPECT_EQ(c->ComboSearch->font(), chosen);
  c->MenuFFont->trigger();  // opens on the list's present font
  EXPECT_EQ(platform.FontDialogInitials.back(), chosen);

  w.close();
  const std::string settings = SettingsBytes();
  EXPECT_NE(settings.find("Name=Noto Sans CJK JP\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Size=20\r\n"), std::string::npos);
  EXPECT_NE(settings.find("Bold=1\r\n"), std::string::npos);
}

}  // namespace
