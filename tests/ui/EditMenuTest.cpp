// The Edit menu: the copy texts of a selected line, paste, and how its keys
// behave, also in the search box.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "tests/ui/MainWindowFixture.h"

namespace {

class EditMenuTest : public TMainWindowFixture {
 protected:
  TFormMain& OpenWithResults() {
    WriteArea({"1000001", "東京都千代田区千代田"});
    WriteOrg({"1008111", "東京都千代田区千代田1-1", "宮内庁", "1008799", "東京都千代田区大手町1-1-1", ""});
    TFormMain& w = Open();
    c->CheckOrganization->setChecked(true);
    Search("千代田");
    EXPECT_EQ(ListLines(), (QStringList{"1000001 東京都千代田区千代田", "1008111 東京都千代田区千代田1-1 宮内庁",
                                        "1008799 東京都千代田区大手町1-1-1 "}));
    return w;
  }
  // Opens the Edit menu from the menu bar, as with the mouse, and closes it.
  void OpenAndCloseEditMenu() {
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(c->MenuEdit->menuAction()).center());
    EXPECT_TRUE(c->MenuEdit->isVisible());
    c->MenuEdit->hide();
  }
  void Press(QWidget* target, Qt::Key key) { QTest::keyClick(target, key, Qt::ControlModifier); }
};

TEST_F(EditMenuTest, CopyTexts) {
  struct Row {
    int line;
    Qt::Key key;
    QString copied;  // "(unchanged)": the item is disabled
  };
  const Row rows[] = {
      // An area line.
      {0, Qt::Key_C, "1000001"},
      {0, Qt::Key_B, "100-0001"},
      {0, Qt::Key_A, "東京都千代田区千代田"},
      {0, Qt::Key_O, "(unchanged)"},
      {0, Qt::Key_N, "1000001\r\n東京都千代田区千代田"},
      {0, Qt::Key_M, "100-0001\r\n東京都千代田区千代田"},
      // An organization line.
      {1, Qt::Key_C, "1008111"},
      {1, Qt::Key_B, "100-8111"},
      {1, Qt::Key_A, "東京都千代田区千代田1-1"},
      {1, Qt::Key_O, "宮内庁"},
      {1, Qt::Key_N, "1008111\r\n東京都千代田区千代田1-1\r\n宮内庁\r\n"},
      {1, Qt::Key_M, "100-8111\r\n東京都千代田区千代田1-1\r\n宮内庁\r\n"},
      // An organization line whose name is empty.
      {2, Qt::Key_A, "東京都千代田区大手町1-1-1"},
      {2, Qt::Key_O, ""},
      {2, Qt::Key_N, "1008799\r\n東京都千代田区大手町1-1-1"},
      {2, Qt::Key_M, "100-8799\r\n東京都千代田区大手町1-1-1"},
  };
  OpenWithResults();
  for (const Row& row : rows) {
    SCOPED_TRACE(QString("line %1, Ctrl+%2").arg(row.line).arg(QChar(row.key)).toStdString());
    SelectLine(row.line);
    platform.SetClipboardText("(unchanged)");
    Press(c->ListBoxMain, row.key);
    EXPECT_EQ(platform.Clipboard, row.copied);
  }
  // The menu's items do the same as their keys.
  SelectLine(1);
  OpenAndCloseEditMenu();
  EXPECT_TRUE(c->MenuEditCopyOrganization->isEnabled());
  c->MenuEditCopyAllWithBar->trigger();
  EXPECT_EQ(platform.Clipboard, "100-8111\r\n東京都千代田区千代田1-1\r\n宮内庁\r\n");
}

TEST_F(EditMenuTest, OpeningTheMenuSetsWhatCanBeDone) {
  OpenWithResults();
  QAction* copyItems[] = {c->MenuEditCopyCode,         c->MenuEditCopyCodeWithBar, c->MenuEditCopyAddress,
                          c->MenuEditCopyOrganization, c->MenuEditCopyAll,         c->MenuEditCopyAllWithBar};
  platform.SetClipboardText(QString());
  OpenAndCloseEditMenu();
  for (QAction* a : copyItems) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(c->MenuEditPaste->isEnabled());

  SelectLine(0);
  platform.SetClipboardText("x");
  OpenAndCloseEditMenu();
  for (QAction* a : copyItems)
    EXPECT_EQ(a->isEnabled(), a != c->MenuEditCopyOrganization) << a->objectName().toStdString();
  EXPECT_TRUE(c->MenuEditPaste->isEnabled());
}

TEST_F(EditMenuTest, AKeyWhoseItemWasDisabledStillWorksOnceTheOpeningStepEnablesIt) {
  OpenWithResults();
  platform.SetClipboardText(QString());
  OpenAndCloseEditMenu();
  ASSERT_FALSE(c->MenuEditPaste->isEnabled());
  ASSERT_FALSE(c->MenuEditCopyCodeWithBar->isEnabled());

  platform.SetClipboardText("皇居");
  Press(c->ComboSearch->lineEdit(), Qt::Key_V);
  EXPECT_EQ(c->ComboSearch->currentText(), "皇居");

  SelectLine(1);
  Press(c->ListBoxMain, Qt::Key_B);
  EXPECT_EQ(platform.Clipboard, "100-8111");
}

TEST_F(EditMenuTest, InTheSearchBoxTheMenuKeysWinOverTheBoxsOwn) {
  OpenWithResults();
  QLineEdit* edit = c->ComboSearch->lineEdit();
  QGuiApplication::clipboard()->setText("system clipboard");
  platform.SetClipboardText("(unchanged)");

  // No line selected: Ctrl+C copies nothing, not even the box's selection.
  c->ListBoxMain->SetItemIndex(-1);
  Type("千代田");
  edit->selectAll();
  Press(edit, Qt::Key_C);
  EXPECT_EQ(platform.Clipboard, "(unchanged)");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "system clipboard");

  // A line selected: Ctrl+A copies its address and selects nothing in the
  // box.
  SelectLine(1);
  edit->setFocus();
  edit->deselect();
  Press(edit, Qt::Key_A);
  EXPECT_EQ(platform.Clipboard, "東京都千代田区千代田1-1");
  EXPECT_FALSE(edit->hasSelectedText());

  // Ctrl+V pastes the first line of the clipboard, replacing the box's
  // text, instead of inserting the system's clipboard.
  platform.SetClipboardText("first\r\nsecond");
  Press(edit, Qt::Key_V);
  EXPECT_EQ(c->ComboSearch->currentText(), "first");
}

TEST_F(EditMenuTest, PasteTakesTheFirstLine) {
  const std::pair<QString, QString> rows[] = {
      {"two\r\nlines", "two"}, {"\r\nafter a line break", ""},           {"cr\ronly", "cr"},
      {"lf\nonly", "lf"},      {"郵便番号 1000001", "郵便番号 1000001"}, {"😀 not in CP932\nx", "😀 not in CP932"},
  };
  OpenWithResults();
  for (const auto& [clipboard, box] : rows) {
    SCOPED_TRACE(clipboard.toStdString());
    Type("old text");
    platform.SetClipboardText(clipboard);
    Press(c->ComboSearch->lineEdit(), Qt::Key_V);
    EXPECT_EQ(c->ComboSearch->currentText(), box);
  }
  // An empty clipboard: paste is disabled and the box stays.
  Type("old text");
  platform.SetClipboardText(QString());
  Press(c->ListBoxMain, Qt::Key_V);
  EXPECT_EQ(c->ComboSearch->currentText(), "old text");
  EXPECT_TRUE(platform.Messages.isEmpty());
}

}  // namespace
