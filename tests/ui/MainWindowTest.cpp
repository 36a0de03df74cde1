// The main window: what it shows at start, its layout and menus, the
// settings file it reads and writes, and the data availability display.
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWindow>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>

#include "postal/Kadrel.h"
#include "tests/ui/ImportTestSupport.h"
#include "ui/RadioGroup.h"
#include "ui/TextCodec.h"

namespace {

using Sections = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// The sections and keys of a settings file in file order, values as UTF-8.
Sections ParseSettings(const std::string& cp932) {
  // Decodes the whole file from CP932 to UTF-8 first, then cuts it at each CR LF; a last line
  // without CR LF runs to the end of the text. For example, "[Window]\r\nTop=1\r\n" gives one
  // section "Window" holding the single pair ("Top", "1").
  Sections sections;
  const std::string text = brevanto::Cp932ToUtf8(cp932);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Skipping two bytes passes over the CR LF. When no CR LF was found, start lands past the end
    // and the loop stops.
    start = end + 2;
    // Blank lines add nothing, so repeated CR LFs are harmless.
    if (line.empty()) continue;
    // Dropping the first and last characters turns "[Others]" into "Others". Names keep their
    // case, so "[others]" stays "others". Lines before any section, such as a "; mine" comment,
    // fall through both branches and are dropped.
    if (line.front() == '[') sections.push_back({line.substr(1, line.size() - 2), {}});
    else if (!sections.empty()) {
      // The key is the text before the first '='. If a line has no '=', eq is npos: the key is the
      // whole line, and eq + 1 wraps to 0, so the value is the whole line too.
      const size_t eq = line.find('=');
      sections.back().second.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
  }
  // Sections and keys stay in file order, and duplicates are kept, so comparing two results also
  // checks order.
  return sections;
}

// Matches case-sensitively and returns the first matching key of the first matching section. A
// missing file reads as "(missing)" from SettingsBytes. That text parses to no sections, so every
// lookup on it also yields "(missing)".
std::string Value(const Sections& s, const std::string& section, const std::string& key) {
  for (const auto& [name, keys] : s)
    if (name == section)
      for (const auto& [k, v] : keys)
        if (k == key) return v;
  return "(missing)";
}

// Adds one step that drives the import command, so the reload after an import can be tested from
// the main window.
class MainWindowTest : public TImportFixture {
 protected:
  // Imports one organization record through the import command, so that the
  // window reloads its data as it does after every import that wrote a file.
  void ImportOneOrganization() {
    // The line goes through Cp932, so the file holds the bytes an import reads. It is one CSV
    // record of thirteen fields ending in CR LF.
    dir.Write("JIGYOSYO.CSV", Cp932("13101,\"ﾆﾎﾝｼﾖｳｼﾞ\",\"日本商事\",\"東京都\",\"千代田区\",\"大手町\",\"１－１\","
                                    "\"1008798\",\"100  \",\"大手町\",0,0,0\r\n"));
    // The empty first argument and the CSV path go to the import helper; the tests rely on the
    // reload that follows a successful import.
    ImportFromMenu(QString(), QString::fromStdString(dir.Path("JIGYOSYO.CSV")));
  }
};

// Only area data and no settings file, so every value checked below is the window's default.
TEST_F(MainWindowTest, DefaultsWithoutASettingsFile) {
  WriteArea({"1000001", "東京都千代田区千代田"});
  TFormMain& w = Open();

  EXPECT_EQ(w.windowTitle(), "Brevanto");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.pos(), QPoint(100, 100));
  EXPECT_EQ(w.size(), QSize(500, 300));
  for (QWidget* widget : {static_cast<QWidget*>(c->ListBoxMain), static_cast<QWidget*>(c->ComboSearch)}) {
    SCOPED_TRACE(widget->objectName().toStdString());
    // This is the family name the window asked for. The next check is the face that font matching
    // resolved it to.
    EXPECT_EQ(widget->font().family(), "ＭＳ ゴシック");
    // ... drawn with an installed Japanese monospaced face.
    EXPECT_EQ(QFontInfo(widget->font()).family(), "Noto Sans Mono CJK JP");
    EXPECT_EQ(widget->font().pointSize(), 12);
    EXPECT_FALSE(widget->font().bold());
    EXPECT_FALSE(widget->font().italic());
  }
  // Mode 0 is the first of the six radio buttons.
  EXPECT_EQ(c->ModeIndex(), 0);
  EXPECT_TRUE(c->RadioGroupMode->Buttons()[0]->isChecked());
  EXPECT_TRUE(c->MenuFHistory->isChecked());
  // With no history recorded yet, clearing it is not offered.
  EXPECT_FALSE(c->MenuFHistoryClear->isEnabled());
  // Area data exists and organization data does not, so only the area box is checked.
  EXPECT_TRUE(c->CheckArea->isChecked());
  EXPECT_FALSE(c->CheckOrganization->isChecked());
  EXPECT_FALSE(c->ButtonNarrow->isEnabled());
  EXPECT_EQ(c->ComboSearch->currentText(), "");
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_TRUE(c->ComboSearch->hasFocus());
  EXPECT_TRUE(platform.Messages.isEmpty());
  // Loading must leave no message shown and no wait cursor behind.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The list font's character set, which only the settings file shows.
  CloseWindow();
  // Closing writes the settings file, and only the file shows the charset.
  EXPECT_EQ(Value(ParseSettings(SettingsBytes()), "Font", "Charset"), "128");
}

// At every window size and list font size: the designed left and right
// margins, places and gaps, every control at least as large as designed and
// as its font needs, the box stretching and the buttons at the right edge.
TEST_F(MainWindowTest, ControlsKeepTheirDesignedMarginsAsTheWindowChangesSize) {
  TFormMain& w = Open();
  for (const int points : {12, 16, 20}) {
    QFont font = c->ListBoxMain->font();
    font.setPointSize(points);
    platform.FontAnswers.push_back(font);
    c->MenuFFont->trigger();
    // 515x336 is an in-between size, chosen beside the minimum and a large window.
    for (const QSize size : {QSize(500, 300), QSize(800, 600), QSize(515, 336)}) {
      SCOPED_TRACE(QString("%1 points, %2x%3").arg(points).arg(size.width()).arg(size.height()).toStdString());
      w.resize(size);
      // Lets the layout apply the resize before geometry is read.
      QCoreApplication::processEvents();
      const QRect client = w.centralWidget()->geometry();
      // Panel2 keeps its own height and Panel1 takes the rest. For example, a client height of 280
      // with Panel2 at 120 gives Panel1 160 and a list box of (pw - 16) x 144 at (8, 8).
      const int pw = client.width(), p2h = c->Panel2->height(), p1h = client.height() - p2h;
      EXPECT_EQ(c->Panel2->geometry(), QRect(0, p1h, pw, p2h));
      EXPECT_EQ(c->Panel1->geometry(), QRect(0, 0, pw, p1h));
      EXPECT_EQ(c->ListBoxMain->geometry(), QRect(8, 8, pw - 16, p1h - 16));
      // The check boxes keep their places, at least as wide as designed and
      // as tall as their captions need.
      for (const auto& [box, left] : {std::pair{c->CheckArea, 96}, std::pair{c->CheckOrganization, 288}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->pos(), QPoint(left, 8));
        // 185 is the designed width; a wider caption may need more.
        EXPECT_GE(box->width(), std::max(185, box->sizeHint().width()));
        EXPECT_GE(box->height(), box->sizeHint().height());
      }

      const QRect group = c->RadioGroupMode->geometry();
      const QRect combo = c->ComboSearch->geometry();
      const QRect label = c->LabelSearch->geometry();
      EXPECT_EQ(group.x(), 8);
      // bottom() is the last pixel row, so "greater than" means strictly below with no overlap.
      EXPECT_GT(group.top(), c->CheckArea->geometry().bottom()) << "below the check boxes";
      EXPECT_EQ(group.width(), pw - 16);
      EXPECT_GE(group.height(), std::max(33, c->RadioGroupMode->sizeHint().height()));
      EXPECT_EQ(label.x(), 8);
      EXPECT_GE(label.width(), 62);
      EXPECT_EQ(combo.x(), 80);
      // The box is as tall as its font needs: what is typed is wholly seen.
      EXPECT_GE(combo.height(), std::max(20, c->ComboSearch->sizeHint().height()));
      EXPECT_GE(c->ComboSearch->lineEdit()->height(), QFontMetrics(font).height());
      // bottom() + 1 is the first row under the group; the box must start at least 7 rows after
      // it.
      EXPECT_GE(combo.top(), group.bottom() + 1 + 7) << "the designed gap below the group";
      // One pixel is allowed for rounding when centring differs in height.
      EXPECT_LE(std::abs(label.center().y() - combo.center().y()), 1) << "the label beside the box";
      EXPECT_GE(label.height(), c->LabelSearch->sizeHint().height());
      for (QPushButton* button : {c->ButtonNarrow, c->ButtonSearch}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(button->width(), std::max(73, button->sizeHint().width()));
        EXPECT_GE(button->height(), std::max(25, combo.height()));
        EXPECT_LE(button->y(), combo.y());
        // bottom() + 1 is the row just past the button, so subtracting it from the panel height
        // counts the free rows beneath: exactly 8.
        EXPECT_EQ(p2h - button->geometry().bottom() - 1, 8) << "the designed margin to the panel's bottom";
      }
      // The box stretches; the buttons follow the right edge, 7 pixels apart
      // from each other and from the box.
      EXPECT_EQ(c->ButtonSearch->geometry().right(), pw - 8 - 1);
      // For example, if Narrow's last column is 400, Search must start at 408, leaving a gap of 7
      // pixels.
      EXPECT_EQ(c->ButtonNarrow->geometry().right() + 1 + 7, c->ButtonSearch->x());
      EXPECT_EQ(combo.right() + 1 + 7, c->ButtonNarrow->x());
    }
  }
}

// The six mode items and the group's caption stand clear of each other and
// of the frame, each caption wholly shown, at the smallest window and larger.
TEST_F(MainWindowTest, ModeItemsStandClear) {
  // Asks the widget's own style where it puts the caption and contents, using an option built as
  // the group box would build it for drawing.
  TFormMain& w = Open();
  for (const int width : {500, 515, 800}) {
    SCOPED_TRACE(width);
    w.resize(width, 300);
    QCoreApplication::processEvents();
    QStyleOptionGroupBox option;
    option.initFrom(c->RadioGroupMode);
    option.text = c->RadioGroupMode->title();
    // Asking for both label and frame with a one-pixel line makes the style place the contents
    // inside a framed box.
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect caption = c->RadioGroupMode->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                     QStyle::SC_GroupBoxLabel, c->RadioGroupMode);
    const QRect contents = c->RadioGroupMode->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                      QStyle::SC_GroupBoxContents, c->RadioGroupMode);
    const QList<QRadioButton*>& items = c->RadioGroupMode->Buttons();
    ASSERT_EQ(items.size(), 6);
    for (int i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(items[i]->text().toStdString());
      const QRect item = items[i]->geometry();
      // What the item draws: its indicator and caption at their full size.
      const QRect drawn(item.topLeft(), items[i]->sizeHint().boundedTo(QSize(INT_MAX, item.height())));
      EXPECT_GE(item.width(), items[i]->sizeHint().width());
      EXPECT_GE(item.height(), items[i]->sizeHint().height());
      EXPECT_TRUE(contents.contains(drawn)) << "inside the frame";
      EXPECT_FALSE(drawn.intersects(caption)) << "clear of the caption";
      if (i + 1 < items.size()) {
        // right() is the last drawn column, so items may touch but not overlap.
        EXPECT_LT(drawn.right(), items[i + 1]->x()) << "clear of the next item";
      }
    }
  }
}

// The minimum holds per dimension: 320x200 becomes 500x300, while 900x250 keeps its width and only
// the height rises to 300.
TEST_F(MainWindowTest, NeverSmallerThan500By300) {
  TFormMain& w = Open();
  w.resize(320, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(500, 300));
  w.resize(900, 250);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(900, 300));
}

TEST_F(MainWindowTest, ControlsParentsAndCaptions) {
  TFormMain& w = Open();
  const std::pair<QWidget*, QWidget*> parents[] = {
      {c->Panel1, w.centralWidget()}, {c->Panel2, w.centralWidget()},    {c->ListBoxMain, c->Panel1},
      {c->CheckArea, c->Panel2},      {c->CheckOrganization, c->Panel2}, {c->RadioGroupMode, c->Panel2},
      {c->LabelSearch, c->Panel2},    {c->ComboSearch, c->Panel2},       {c->ButtonNarrow, c->Panel2},
      {c->ButtonSearch, c->Panel2},
  };
  for (const auto& [child, parent] : parents) {
    SCOPED_TRACE(child->objectName().toStdString());
    // Looking the control up by name must return this very widget, so no earlier child shares its
    // name.
    EXPECT_EQ(w.findChild<QWidget*>(child->objectName()), child);
    EXPECT_EQ(child->parentWidget(), parent);
  }
  EXPECT_EQ(w.menuBar()->objectName(), "MenuMain");
  EXPECT_EQ(w.centralWidget()->objectName(), "CentralWidget");
  EXPECT_EQ(c->RadioGroupMode->title(), "検索モード");
  EXPECT_EQ(c->LabelSearch->text(), "検索文字列");
  EXPECT_EQ(c->ButtonNarrow->text(), "絞り込み");
  EXPECT_EQ(c->ButtonSearch->text(), "検索");
  // Being the default button lets Enter in the window run a search.
  EXPECT_TRUE(c->ButtonSearch->isDefault());
  EXPECT_TRUE(c->ComboSearch->isEditable());
  // No completer, so typing never pops up suggestions of its own.
  EXPECT_EQ(c->ComboSearch->completer(), nullptr);

  // Six items in one row; items 3 and 4 close with a full-width bracket,
  // item 5 with a half-width one.
  const QStringList items{"全体", "住所", "事業所", "〒（3ケタ）", "〒（5ケタ）", "〒（7ケタ)"};
  const QList<QRadioButton*>& buttons = c->RadioGroupMode->Buttons();
  ASSERT_EQ(buttons.size(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->text(), items[i]);
    // Equal y means one row; rising x keeps the items in table order from left to right.
    EXPECT_EQ(buttons[i]->y(), buttons[0]->y());
    if (i > 0) {
      EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x());
    }
  }
}

TEST_F(MainWindowTest, TabOrder) {
  // Walks the focus chain from the list box and notes each expected widget the first time it
  // appears, ignoring every other widget in between.
  Open();
  // The next of each control in the focus chain, skipping what takes no
  // focus by Tab (and the radio buttons other than the checked one, which
  // Qt skips by itself).
  QList<QWidget*> expected{c->ListBoxMain,       c->RadioGroupMode->Buttons()[0],
                           c->ButtonSearch,      c->CheckArea,
                           c->CheckOrganization, c->ButtonNarrow,
                           c->ComboSearch};
  QList<QWidget*> seen;
  QWidget* start = c->ListBoxMain;
  QWidget* next = start;
  do {
    if (expected.contains(next) && !seen.contains(next)) seen << next;
    next = next->nextInFocusChain();
  } while (next != start && seen.size() < expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]->objectName().toStdString());
    // Fails here rather than indexing past the end when a widget never appeared in the chain.
    ASSERT_LT(i, seen.size());
    EXPECT_EQ(seen[i], expected[i]);
  }
}

TEST_F(MainWindowTest, TheMainMenu) {
  // In the table below, an empty caption marks a separator, and an empty key sequence means no
  // shortcut.
  TFormMain& w = Open();
  struct Item {
    const char* name;
    QString caption;
    QKeySequence keys;
    bool enabled;
  };
  const std::vector<std::pair<QString, std::vector<Item>>> menus = {
      {"機能(&F)",
       {{"MenuFList", "一覧ファイルの郵便番号(&L)...", {}, true},
        {"MenuFImport", "郵便番号ファイルのインポート(&I)", {}, true},
        {"MenuFUpdate", "郵便番号データの更新(&U)...", {}, true},
        {"MenuFUpdateCheck", "起動時に新しいデータを確認する(&S)", {}, true},
        {"MenuFFont", "表示フォントの設定(&F)", {}, true},
        {"MenuFHistory", "履歴機能を使う(&H)", {}, true},
        {"MenuFHistoryClear", "履歴の消去(&C)", {}, false},
        {"MenuFVariants", "表記ゆれを区別しない(&V)", {}, true},
        {"MenuFReadings", "読みでも検索する(&Y)", {}, true},
        {"MenuFSep1", "", {}, true},
        {"MenuFExit", "終了(&X)", {}, true}}},
      // The Edit items follow the selection and the clipboard: with no line
      // selected and an empty clipboard, none is offered.
      {"編集(&E)",
       {{"MenuEditCopyCode", "郵便番号をコピー(&C)", QKeySequence("Ctrl+C"), false},
        {"MenuEditCopyCodeWithBar", "郵便番号を「-」付きでコピー(&B)", QKeySequence("Ctrl+B"), false},
        {"MenuEditCopyAddress", "住所をコピー(&A)", QKeySequence("Ctrl+A"), false},
        {"MenuEditCopyOrganization", "事業所名をコピー(&O)", QKeySequence("Ctrl+O"), false},
        {"MenuEditCopyAll", "すべてコピー(&N)", QKeySequence("Ctrl+N"), false},
        {"MenuEditCopyAllWithBar", "すべてコピー「-」付き(&M)", QKeySequence("Ctrl+M"), false},
        {"MenuEditCopyReading", "読みをコピー", {}, false},
        {"MenuEditSep1", "", {}, true},
        {"MenuEditPaste", "ペースト(&P)", QKeySequence("Ctrl+V"), false}}},
      {"ヘルプ(&H)",
       {{"MenuHelpReadme", "README.TXTを開く(&R)", {}, true},
        {"MenuHelpWeb", "作者Webサイトを開く(&W)", {}, true},
        {"MenuHelpVersion", "バージョン情報(&V)", {}, true}}},
  };
  const QList<QAction*> bar = w.menuBar()->actions();
  // Exactly three top-level menus, in table order.
  ASSERT_EQ(bar.size(), 3);
  for (size_t m = 0; m < menus.size(); ++m) {
    SCOPED_TRACE(menus[m].first.toStdString());
    EXPECT_EQ(bar[int(m)]->text(), menus[m].first);
    const QList<QAction*> list = bar[int(m)]->menu()->actions();
    // Copied into a std::vector so it can be indexed with the same size_t as the table.
    const std::vector<QAction*> actions(list.begin(), list.end());
    ASSERT_EQ(static_cast<size_t>(actions.size()), menus[m].second.size());
    for (size_t i = 0; i < menus[m].second.size(); ++i) {
      const Item& item = menus[m].second[i];
      SCOPED_TRACE(item.name);
      EXPECT_EQ(actions[i]->objectName(), item.name);
      // A separator must match an empty caption and nothing else, so a missing or extra separator
      // fails at its position.
      EXPECT_EQ(actions[i]->isSeparator(), item.caption.isEmpty());
      if (!item.caption.isEmpty()) {
        EXPECT_EQ(actions[i]->text(), item.caption);
      }
      EXPECT_EQ(actions[i]->shortcut(), item.keys);
      EXPECT_EQ(actions[i]->isEnabled(), item.enabled);
    }
  }
}

TEST_F(MainWindowTest, TheFirstCloseWritesExactlyTheDefaultKeys) {
  // No data files and no settings file, so the written file holds nothing but defaults.
  TFormMain& w = Open();
  w.close();
  const Sections s = ParseSettings(SettingsBytes());
  const Sections expected = {
      {"Window", {{"Top", "100"}, {"Left", "100"}, {"Width", "500"}, {"Height", "300"}}},
      {"Font", {{"Name", "ＭＳ ゴシック"}, {"Charset", "128"}, {"Size", "12"}, {"Bold", "0"}, {"Italic", "0"}}},
      // No data: the area box is disabled and so unchecked.
      {"Others",
       {{"Mode", "0"}, {"Area", "0"}, {"Organization", "0"}, {"History", "1"}, {"Variants", "0"}, {"Readings", "1"}}},
  };
  // Sections compare in order, so an extra key, an extra section or a reordering all fail.
  EXPECT_EQ(s, expected);
}

// One settings file per row, checked on the open window and, where given,
// on the file written at close.
TEST_F(MainWindowTest, SettingsValueRules) {
  // Each row gives the file to start from, a check on the opened window, and one key whose written
  // value is read back after closing.
  struct Row {
    const char* name;
    std::string file;
    std::function<void(TFormMain&)> check;
    std::string section, key, written;
  };
  // Traced through the rows: 0x2BC is 700, so hexadecimal is accepted; 0x180 is 384, whose low 8
  // bits give 128; mode 9 clamps to 5 and -5 to -1. The "[others]" HISTORY row shows lookup
  // ignoring case, with the write keeping the file's section name but spelling the key "History".
  const Row rows[] = {
      {"width below the minimum", "[Window]\r\nWidth=300\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 500); },
       "Window", "Width", "500"},
      {"hexadecimal width", "[Window]\r\nWidth=0x2BC\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 700); }, "Window",
       "Width", "700"},
      {"width not an integer", "[Window]\r\nWidth=abc\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 500); }, "Window",
       "Width", "500"},
      {"geometry", "[Window]\r\nTop=123\r\nLeft=-4\r\nWidth=640\r\nHeight=480\r\n",
       [](TFormMain& w) { EXPECT_EQ(QRect(w.pos(), w.size()), QRect(-4, 123, 640, 480)); }, "Window", "Left", "-4"},
      {"bold 2", "[Font]\r\nBold=2\r\n", [this](TFormMain&) { EXPECT_TRUE(c->ListBoxMain->font().bold()); }, "Font",
       "Bold", "1"},
      {"bold true is not an integer", "[Font]\r\nBold=true\r\n",
       [this](TFormMain&) { EXPECT_FALSE(c->ListBoxMain->font().bold()); }, "Font", "Bold", "0"},
      {"italic, name and size", "[Font]\r\nName=ＭＳ Ｐ明朝\r\nSize=20\r\nItalic=1\r\n",
       [this](TFormMain&) {
         EXPECT_EQ(c->ComboSearch->font().family(), "ＭＳ Ｐ明朝");
         EXPECT_EQ(c->ComboSearch->font().pointSize(), 20);
         EXPECT_TRUE(c->ComboSearch->font().italic());
       },
       "Font", "Name", "ＭＳ Ｐ明朝"},
      {"charset keeps its low 8 bits", "[Font]\r\nCharset=0x180\r\n", [](TFormMain&) {}, "Font", "Charset", "128"},
      {"mode above 5", "[Others]\r\nMode=9\r\n",
       [this](TFormMain&) {
         // 9 clamps to the last index, 5.
         EXPECT_EQ(c->ModeIndex(), 5);
         EXPECT_TRUE(c->RadioGroupMode->Buttons()[5]->isChecked());
         EXPECT_EQ(c->RadioGroupMode->Buttons()[5]->text(), "〒（7ケタ)");
       },
       "Others", "Mode", "5"},
      {"mode below -1 selects nothing", "[Others]\r\nMode=-5\r\n",
       [this](TFormMain&) {
         // Anything below -1 clamps to -1, which leaves no button marked.
         EXPECT_EQ(c->ModeIndex(), -1);
         for (QRadioButton* b : c->RadioGroupMode->Buttons()) EXPECT_FALSE(b->isChecked());
       },
       "Others", "Mode", "-1"},
      {"history off", "[others]\r\nHISTORY=0\r\n", [this](TFormMain&) { EXPECT_FALSE(c->MenuFHistory->isChecked()); },
       "others", "History", "0"},
      {"variants on", "[Others]\r\nVariants=1\r\n", [this](TFormMain&) { EXPECT_TRUE(c->MenuFVariants->isChecked()); },
       "Others", "Variants", "1"},
      {"variants not an integer", "[Others]\r\nVariants=yes\r\n",
       [this](TFormMain&) { EXPECT_FALSE(c->MenuFVariants->isChecked()); }, "Others", "Variants", "0"},
      {"readings off", "[Others]\r\nReadings=0\r\n",
       [this](TFormMain&) { EXPECT_FALSE(c->MenuFReadings->isChecked()); }, "Others", "Readings", "0"},
      {"readings not an integer", "[Others]\r\nReadings=no\r\n",
       [this](TFormMain&) { EXPECT_TRUE(c->MenuFReadings->isChecked()); }, "Others", "Readings", "1"},
  };
  // Each row overwrites the settings file and opens a fresh window, so no row sees another row's
  // state.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteSettings(row.file);
    row.check(Open());
    form->close();
    // The window is destroyed after closing, before the file is read and before the next row's
    // Open.
    form.reset();
    // Value matches case exactly, so the row must name the section and key as the window writes
    // them.
    EXPECT_EQ(Value(ParseSettings(SettingsBytes()), row.section, row.key), row.written);
  }
}

TEST_F(MainWindowTest, OtherKeysAndSectionsOfTheFileStay) {
  // A comment line before any section, an unknown key in a known section, and a whole unknown
  // section must all survive a write.
  WriteSettings("; mine\r\n[Window]\r\nMaximized=1\r\nTop=50\r\n[Plugins]\r\nA=b\r\n");
  Open().close();
  const Sections s = ParseSettings(SettingsBytes());
  EXPECT_EQ(Value(s, "Window", "Maximized"), "1");
  EXPECT_EQ(Value(s, "Window", "Top"), "50");
  EXPECT_EQ(Value(s, "Plugins", "A"), "b");
  // ParseSettings drops lines before the first section, so the raw bytes are checked to start with
  // the comment.
  EXPECT_EQ(SettingsBytes().rfind("; mine\r\n", 0), 0u);
}

TEST_F(MainWindowTest, GeometryRoundTripsRunAfterRun) {
  // Three open-close runs: every run keeps the same geometry, and from the second run on the file
  // bytes must not change.
  WriteSettings("[Window]\r\nTop=180\r\nLeft=250\r\nWidth=640\r\nHeight=420\r\n");
  std::string previous;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Open().close();
    form.reset();
    const Sections s = ParseSettings(SettingsBytes());
    EXPECT_EQ(Value(s, "Window", "Top"), "180");
    EXPECT_EQ(Value(s, "Window", "Left"), "250");
    EXPECT_EQ(Value(s, "Window", "Width"), "640");
    EXPECT_EQ(Value(s, "Window", "Height"), "420");
    if (run > 0) {
      // Comparing bytes catches reordering or reformatting that the parsed values would hide.
      EXPECT_EQ(SettingsBytes(), previous);
    }
    previous = SettingsBytes();
  }
}

TEST_F(MainWindowTest, EveryWayOfClosingWritesTheSettings) {
  // The third way closes through the QWindow, as a window manager request does, rather than
  // through the widget.
  const std::pair<const char*, std::function<void(TFormMain&)>> ways[] = {
      {"menu item", [this](TFormMain&) { c->MenuFExit->trigger(); }},
      {"close box", [](TFormMain& w) { w.close(); }},
      {"window manager", [](TFormMain& w) { w.windowHandle()->close(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    ::unlink(dir.Path("brevanto.INI").c_str());
    TFormMain& w = Open();
    // 612x345 is above the minimum and differs from every default.
    w.resize(612, 345);
    close(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Value(ParseSettings(SettingsBytes()), "Window", "Width"), "612");
    // The window is destroyed before the next way opens a new one.
    form.reset();
  }
}

// Changing the working directory makes a relative path resolved against it miss the file, so a
// width of 777 proves it was resolved against the program folder.
TEST_F(MainWindowTest, TheArgumentNamesTheSettingsFileInTheProgramFolder) {
  ::mkdir(dir.Path("sub").c_str(), 0755);
  WriteSettings("[Window]\r\nWidth=777\r\n", "sub/test.ini");
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  // Only the first argument names the settings file; the second must have no effect.
  TFormMain& w = Open({"sub/test.ini", "ignored"});
  EXPECT_EQ(w.width(), 777);
  w.close();
  // Restores the working directory so later tests start where they expect.
  QDir::setCurrent(cwd);
  // A written History key shows the window saved to the named file.
  EXPECT_EQ(Value(ParseSettings(SettingsBytes("sub/test.ini")), "Others", "History"), "1");
  // No default settings file was created beside it.
  EXPECT_EQ(SettingsBytes(), "(missing)");
}

// close() still returns true and hides the window; exactly one message names the path, and the
// temporary folder stays empty.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
  TFormMain& w = Open({"no-such-folder/x.ini"});
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains("no-such-folder/x.ini")) << platform.Messages[0].toStdString();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// The scope boxes after loading, for each load status and the check marks
// the settings file asks for.
TEST_F(MainWindowTest, DataAvailability) {
  // Area records take two lines each (code, address), so area2 holds 2 records. Organization
  // records take three lines, so org1 holds 1.
  const std::initializer_list<std::string> area2 = {"1000001", "東京都千代田区千代田", "1000002",
                                                    "東京都千代田区皇居外苑"};
  const std::initializer_list<std::string> org1 = {"1008111", "東京都千代田区千代田１－１", "宮内庁"};
  struct Row {
    const char* name;
    std::function<void()> data;
    const char* settings;
    bool areaEnabled, areaChecked;
    QString areaCaption;
    bool orgEnabled, orgChecked;
    QString orgCaption;
    QString message;
  };
  // Traced from the rows: a set with no data is disabled and unchecked, and its caption has no
  // count. When the settings check nothing that has data, area gets checked if it has data. A line
  // count that does not divide evenly in either file disables both boxes and names that file.
  const Row rows[] = {
      {"no data", [] {}, "Area=1\r\nOrganization=1", false, false, "地域郵便番号", false, false, "事業所郵便番号", ""},
      {"area only", [&] { WriteArea(area2); }, "Area=0\r\nOrganization=1", true, true, "地域郵便番号（計2件）", false,
       false, "事業所郵便番号", ""},
      {"organizations only, unchecked", [&] { WriteOrg(org1); }, "Area=1\r\nOrganization=0", false, false,
       "地域郵便番号", true, false, "事業所郵便番号（計1件）", ""},
      {"organizations only, checked", [&] { WriteOrg(org1); }, "Area=1\r\nOrganization=1", false, false, "地域郵便番号",
       true, true, "事業所郵便番号（計1件）", ""},
      {"both, organizations chosen",
       [&] {
         WriteArea(area2);
         WriteOrg(org1);
       },
       "Area=0\r\nOrganization=1", true, false, "地域郵便番号（計2件）", true, true, "事業所郵便番号（計1件）", ""},
      {"both, nothing chosen",
       [&] {
         WriteArea(area2);
         WriteOrg(org1);
       },
       "Area=0\r\nOrganization=0", true, true, "地域郵便番号（計2件）", true, false, "事業所郵便番号（計1件）", ""},
      {"odd area line count",
       [&] {
         WriteArea({"1000001", "a", "1000002"});
         WriteOrg(org1);
       },
       "Area=1\r\nOrganization=1", false, false, "地域郵便番号", false, false, "事業所郵便番号",
       "行数エラー（KadrelA.txt）"},
      {"organization line count",
       [&] {
         WriteArea(area2);
         WriteOrg({"1008111", "a"});
       },
       "Area=1\r\nOrganization=1", false, false, "地域郵便番号", false, false, "事業所郵便番号",
       "行数エラー（KadrelO.txt）"},
  };
  for (const Row& row : rows) {
    // Both data files are removed so only this row's data exists.
    SCOPED_TRACE(row.name);
    ::unlink(dir.Path("KadrelA.txt").c_str());
    ::unlink(dir.Path("KadrelO.txt").c_str());
    row.data();
    WriteSettings(std::string("[Others]\r\n") + row.settings + "\r\n");
    platform.Messages.clear();
    bool shownBeforeWindow = false;
    // The hook records whether the message's parent was still hidden, i.e. the message came during
    // loading, before the window showed.
    platform.WhileMessageShown = [&](QWidget* parent, const QString&) {
      shownBeforeWindow = parent && !parent->isVisible();
    };
    Open();
    EXPECT_EQ(c->CheckArea->isEnabled(), row.areaEnabled);
    EXPECT_EQ(c->CheckArea->isChecked(), row.areaChecked);
    EXPECT_EQ(c->CheckArea->text(), row.areaCaption);
    EXPECT_EQ(c->CheckOrganization->isEnabled(), row.orgEnabled);
    EXPECT_EQ(c->CheckOrganization->isChecked(), row.orgChecked);
    EXPECT_EQ(c->CheckOrganization->text(), row.orgCaption);
    EXPECT_EQ(platform.Messages, row.message.isEmpty() ? QStringList() : QStringList{row.message});
    if (!row.message.isEmpty()) {
      EXPECT_TRUE(shownBeforeWindow);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    form.reset();
    // The hook captures a local by reference, so it is cleared before that local goes out of
    // scope.
    platform.WhileMessageShown = nullptr;
  }
}

// The horizontal scroll range reaches the end of the widest line, wherever
// that line is, and after the list font changes.
TEST_F(MainWindowTest, TheWidestLineSetsTheScrollRange) {
  const std::string wide = "1008111 東京都千代田区千代田一丁目一番一号のとても長い住所の続きのさらに先 宮内庁";
  const std::string narrow = "1000001 東京都千代田区千代田";
  struct Row {
    const char* name;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"widest first", {wide, narrow, narrow}},
      {"widest in the middle", {narrow, wide, narrow}},
      {"widest last", {narrow, narrow, wide}},
      {"only narrow lines", {narrow, narrow}},
  };
  Open();
  // The same rows run at the current font and at 20 points of the same family, so the range must
  // follow a font change.
  for (const QFont& font : {c->ListBoxMain->font(), QFont(c->ListBoxMain->font().family(), 20)}) {
    c->ListBoxMain->setFont(font);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(font.pointSize()) + " points");
      brevanto::cp932::TStringList lines;
      for (const std::string& line : row.lines) lines.Add(Cp932(line));
      // SetLines takes CP932 lines, as the data files hold them.
      c->ListBoxMain->SetLines(std::move(lines));
      // Lets the list recompute its scroll range before the bar is read.
      QCoreApplication::processEvents();
      const QScrollBar* bar = c->ListBoxMain->horizontalScrollBar();
      int widest = 0;
      for (const std::string& line : row.lines)
        widest = std::max(widest, c->ListBoxMain->fontMetrics().horizontalAdvance(QString::fromStdString(line)));
      const int shown = c->ListBoxMain->viewport()->width();
      // Scrolling to the maximum must bring the end of the widest line into view.
      EXPECT_GE(bar->maximum() + shown, widest);
      // For example, a 600-pixel line in a 500-pixel view allows a maximum of at most 140. When
      // everything fits, the bound is 0.
      EXPECT_LE(bar->maximum(), std::max(0, widest + 40 - shown)) << "no more than the line and its margins";
    }
  }
}

TEST_F(MainWindowTest, ReloadKeepsTheOldCaptionOfASetThatIsGone) {
  // Two area records in four lines and one organization record in three.
  WriteArea({"1000001", "a", "1000002", "b"});
  WriteOrg({"1008111", "a", "x"});
  Open();
  ::unlink(dir.Path("KadrelA.txt").c_str());
  ImportOneOrganization();
  // The caption keeps the earlier count of 2 even though the box is now disabled and unchecked.
  EXPECT_EQ(c->CheckArea->text(), "地域郵便番号（計2件）");
  EXPECT_FALSE(c->CheckArea->isEnabled());
  EXPECT_FALSE(c->CheckArea->isChecked());
  EXPECT_TRUE(c->CheckOrganization->isEnabled());
}

// A FIFO where a data file should be is named at once, never waited on.
TEST_F(MainWindowTest, AFifoInPlaceOfADataFileIsNamedAtOnce) {
  // Opening a FIFO for reading blocks until a writer appears, so if the window waited on it this
  // test would hang instead of failing.
  ASSERT_EQ(::mkfifo(dir.Path("KadrelA.txt").c_str(), 0644), 0);
  Open();
  ASSERT_EQ(platform.Messages.size(), 1);
  // The message must name the file and contain the window's text for a path that is not a regular
  // file.
  EXPECT_TRUE(platform.Messages[0].contains("KadrelA.txt") && platform.Messages[0].contains("通常のファイルではない"))
      << platform.Messages[0].toStdString();
  EXPECT_FALSE(c->CheckArea->isEnabled());
}

TEST_F(MainWindowTest, ADataFileThatCannotBeReadLeavesNoStoreAndEveryCommandSafe) {
  // A first successful search fills the list, so the later empty list shows that the import
  // emptied it.
  WriteArea({"1000001", "東京都千代田区千代田"});
  Open();
  Search("千代田");
  ASSERT_EQ(ListLines().size(), 1);

  // An existing file whose reading fails, whoever runs the test, met by the
  // reload after an import.
  ::unlink(dir.Path("KadrelA.txt").c_str());
  ASSERT_EQ(::symlink("/proc/self/mem", dir.Path("KadrelA.txt").c_str()), 0);
  platform.Messages.clear();
  ImportOneOrganization();
  // Two messages arrive; only the second is checked, for the area file's name.
  ASSERT_EQ(platform.Messages.size(), 2);
  EXPECT_TRUE(platform.Messages[1].contains("KadrelA.txt")) << platform.Messages[1].toStdString();
  // No store: neither set can be searched.
  EXPECT_FALSE(c->CheckOrganization->isEnabled());
  EXPECT_FALSE(c->CheckArea->isEnabled());
  EXPECT_FALSE(c->CheckArea->isChecked());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The import emptied the list; a copy key finds nothing to copy.
  EXPECT_TRUE(ListLines().isEmpty());
  QTest::keyClick(c->ListBoxMain, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform.Clipboard, "");

  platform.Messages.clear();
  // Declining the offer means no import starts and the list stays empty.
  platform.ConfirmAnswer = false;
  Search("千代田");
  EXPECT_TRUE(platform.Messages.isEmpty());
  // The search shows no message and asks exactly one question.
  ASSERT_EQ(platform.Questions.size(), 1);  // the offer to import
  EXPECT_TRUE(platform.Questions[0].text.contains("インポートしますか")) << platform.Questions[0].text.toStdString();
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
