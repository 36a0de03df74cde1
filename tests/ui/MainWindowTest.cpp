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
#include "tests/ui/MainWindowFixture.h"
#include "ui/RadioGroup.h"
#include "ui/TextCodec.h"

namespace {

using Sections = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// The sections and keys of a settings file in file order, values as UTF-8.
Sections ParseSettings(const std::string& cp932) {
  Sections sections;
  const std::string text = brevanto::Cp932ToUtf8(cp932);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    if (line.front() == '[') sections.push_back({line.substr(1, line.size() - 2), {}});
    else if (!sections.empty()) {
      const size_t eq = line.find('=');
      sections.back().second.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
  }
  return sections;
}

std::string Value(const Sections& s, const std::string& section, const std::string& key) {
  for (const auto& [name, keys] : s)
    if (name == section)
      for (const auto& [k, v] : keys)
        if (k == key) return v;
  return "(missing)";
}

class MainWindowTest : public TMainWindowFixture {};

TEST_F(MainWindowTest, DefaultsWithoutASettingsFile) {
  WriteArea({"1000001", "東京都千代田区千代田"});
  TFormMain& w = Open();

  EXPECT_EQ(w.windowTitle(), "Brevanto");
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.pos(), QPoint(100, 100));
  EXPECT_EQ(w.size(), QSize(500, 300));
  for (QWidget* widget : {static_cast<QWidget*>(w.ListBoxMain), static_cast<QWidget*>(w.ComboSearch)}) {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_EQ(widget->font().family(), "ＭＳ ゴシック");
    // ... drawn with an installed Japanese monospaced face.
    EXPECT_EQ(QFontInfo(widget->font()).family(), "Noto Sans Mono CJK JP");
    EXPECT_EQ(widget->font().pointSize(), 12);
    EXPECT_FALSE(widget->font().bold());
    EXPECT_FALSE(widget->font().italic());
  }
  EXPECT_EQ(w.ListFontCharset, 128);
  EXPECT_EQ(w.ModeIndex(), 0);
  EXPECT_TRUE(w.RadioGroupMode->Buttons()[0]->isChecked());
  EXPECT_TRUE(w.MenuFHistory->isChecked());
  EXPECT_FALSE(w.MenuFHistoryClear->isEnabled());
  EXPECT_TRUE(w.CheckArea->isChecked());
  EXPECT_FALSE(w.CheckOrganization->isChecked());
  EXPECT_FALSE(w.ButtonNarrow->isEnabled());
  EXPECT_EQ(w.ComboSearch->currentText(), "");
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_TRUE(w.ComboSearch->hasFocus());
  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// At every window size and list font size: the designed left and right
// margins and widths; the mode group and the search row as tall as their
// fonts need, with the designed gaps between them and to the panel's edge.
TEST_F(MainWindowTest, ControlsKeepTheirDesignedMarginsAsTheWindowChangesSize) {
  TFormMain& w = Open();
  for (const int points : {12, 16, 20}) {
    QFont font = w.ListBoxMain->font();
    font.setPointSize(points);
    platform.FontAnswers.push_back(font);
    w.MenuFFont->trigger();
    for (const QSize size : {QSize(500, 300), QSize(800, 600), QSize(515, 336)}) {
      SCOPED_TRACE(QString("%1 points, %2x%3").arg(points).arg(size.width()).arg(size.height()).toStdString());
      w.resize(size);
      QCoreApplication::processEvents();
      const QRect client = w.centralWidget()->geometry();
      const int pw = client.width(), p2h = w.Panel2->height(), p1h = client.height() - p2h;
      EXPECT_EQ(w.Panel2->geometry(), QRect(0, p1h, pw, p2h));
      EXPECT_EQ(w.Panel1->geometry(), QRect(0, 0, pw, p1h));
      EXPECT_EQ(w.ListBoxMain->geometry(), QRect(8, 8, pw - 16, p1h - 16));
      EXPECT_EQ(w.CheckArea->geometry(), QRect(96, 8, 185, 17));
      EXPECT_EQ(w.CheckOrganization->geometry(), QRect(288, 8, 185, 17));

      const QRect group = w.RadioGroupMode->geometry();
      const QRect combo = w.ComboSearch->geometry();
      const QRect label = w.LabelSearch->geometry();
      EXPECT_EQ(group.topLeft(), QPoint(8, 24));
      EXPECT_EQ(group.width(), pw - 16);
      EXPECT_GE(group.height(), 33);
      EXPECT_EQ(label.x(), 8);
      EXPECT_EQ(label.width(), 62);
      EXPECT_EQ(combo.x(), 80);
      EXPECT_EQ(combo.width(), pw - 80 - 168);
      // The box is as tall as its font needs: what is typed is wholly seen.
      EXPECT_GE(combo.height(), std::max(20, w.ComboSearch->sizeHint().height()));
      EXPECT_GE(w.ComboSearch->lineEdit()->height(), QFontMetrics(font).height());
      EXPECT_EQ(combo.top(), group.bottom() + 1 + 7) << "the designed gap below the group";
      EXPECT_LE(std::abs(label.center().y() - combo.center().y()), 1) << "the label beside the box";
      EXPECT_GE(label.height(), w.LabelSearch->sizeHint().height());
      for (QPushButton* button : {w.ButtonNarrow, w.ButtonSearch}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->y(), combo.y());
        EXPECT_EQ(button->height(), std::max(25, combo.height()));
        EXPECT_EQ(p2h - button->geometry().bottom() - 1, 8) << "the designed margin to the panel's bottom";
      }
      EXPECT_EQ(w.ButtonNarrow->geometry(), QRect(pw - 88 - 73, combo.y(), 73, w.ButtonNarrow->height()));
      EXPECT_EQ(w.ButtonSearch->geometry(), QRect(pw - 8 - 73, combo.y(), 73, w.ButtonSearch->height()));
    }
  }
}

// The six mode items and the group's caption stand clear of each other and
// of the frame, each caption wholly shown, at the smallest window and larger.
TEST_F(MainWindowTest, ModeItemsStandClear) {
  TFormMain& w = Open();
  for (const int width : {500, 515, 800}) {
    SCOPED_TRACE(width);
    w.resize(width, 300);
    QCoreApplication::processEvents();
    QStyleOptionGroupBox option;
    option.initFrom(w.RadioGroupMode);
    option.text = w.RadioGroupMode->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect caption = w.RadioGroupMode->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                    QStyle::SC_GroupBoxLabel, w.RadioGroupMode);
    const QRect contents = w.RadioGroupMode->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                     QStyle::SC_GroupBoxContents, w.RadioGroupMode);
    const QList<QRadioButton*>& items = w.RadioGroupMode->Buttons();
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
        EXPECT_LT(drawn.right(), items[i + 1]->x()) << "clear of the next item";
      }
    }
  }
}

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
      {w.Panel1, w.centralWidget()}, {w.Panel2, w.centralWidget()},   {w.ListBoxMain, w.Panel1},
      {w.CheckArea, w.Panel2},       {w.CheckOrganization, w.Panel2}, {w.RadioGroupMode, w.Panel2},
      {w.LabelSearch, w.Panel2},     {w.ComboSearch, w.Panel2},       {w.ButtonNarrow, w.Panel2},
      {w.ButtonSearch, w.Panel2},
  };
  for (const auto& [child, parent] : parents) {
    SCOPED_TRACE(child->objectName().toStdString());
    EXPECT_EQ(w.findChild<QWidget*>(child->objectName()), child);
    EXPECT_EQ(child->parentWidget(), parent);
  }
  EXPECT_EQ(w.menuBar()->objectName(), "MenuMain");
  EXPECT_EQ(w.centralWidget()->objectName(), "CentralWidget");
  EXPECT_EQ(w.RadioGroupMode->title(), "検索モード");
  EXPECT_EQ(w.LabelSearch->text(), "検索文字列");
  EXPECT_EQ(w.ButtonNarrow->text(), "絞り込み");
  EXPECT_EQ(w.ButtonSearch->text(), "検索");
  EXPECT_TRUE(w.ButtonSearch->isDefault());
  EXPECT_TRUE(w.ComboSearch->isEditable());
  EXPECT_EQ(w.ComboSearch->completer(), nullptr);

  // Six items in one row; items 3 and 4 close with a full-width bracket,
  // item 5 with a half-width one.
  const QStringList items{"全体", "住所", "事業所", "〒（3ケタ）", "〒（5ケタ）", "〒（7ケタ)"};
  const QList<QRadioButton*>& buttons = w.RadioGroupMode->Buttons();
  ASSERT_EQ(buttons.size(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->text(), items[i]);
    EXPECT_EQ(buttons[i]->y(), buttons[0]->y());
    if (i > 0) {
      EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x());
    }
  }
}

TEST_F(MainWindowTest, TabOrder) {
  TFormMain& w = Open();
  // The next of each control in the focus chain, skipping what takes no
  // focus by Tab (and the radio buttons other than the checked one, which
  // Qt skips by itself).
  QList<QWidget*> expected{
      w.ListBoxMain, w.RadioGroupMode->Buttons()[0], w.ButtonSearch, w.CheckArea, w.CheckOrganization, w.ButtonNarrow,
      w.ComboSearch};
  QList<QWidget*> seen;
  QWidget* start = w.ListBoxMain;
  QWidget* next = start;
  do {
    if (expected.contains(next) && !seen.contains(next)) seen << next;
    next = next->nextInFocusChain();
  } while (next != start && seen.size() < expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]->objectName().toStdString());
    ASSERT_LT(i, seen.size());
    EXPECT_EQ(seen[i], expected[i]);
  }
}

TEST_F(MainWindowTest, TheMainMenu) {
  TFormMain& w = Open();
  struct Item {
    const char* name;
    QString caption;
    QKeySequence keys;
    bool enabled;
  };
  const std::vector<std::pair<QString, std::vector<Item>>> menus = {
      {"機能(&F)",
       {{"MenuFImport", "郵便番号ファイルのインポート(&I)", {}, true},
        {"MenuFFont", "表示フォントの設定(&F)", {}, true},
        {"MenuFHistory", "履歴機能を使う(&H)", {}, true},
        {"MenuFHistoryClear", "履歴の消去(&C)", {}, false},
        {"MenuFVariants", "表記ゆれを区別しない(&V)", {}, true},
        {"MenuFReadings", "読みでも検索する(&Y)", {}, true},
        {"MenuFSep1", "", {}, true},
        {"MenuFExit", "終了(&X)", {}, true}}},
      {"編集(&E)",
       {{"MenuEditCopyCode", "郵便番号をコピー(&C)", QKeySequence("Ctrl+C"), true},
        {"MenuEditCopyCodeWithBar", "郵便番号を「-」付きでコピー(&B)", QKeySequence("Ctrl+B"), true},
        {"MenuEditCopyAddress", "住所をコピー(&A)", QKeySequence("Ctrl+A"), true},
        {"MenuEditCopyOrganization", "事業所名をコピー(&O)", QKeySequence("Ctrl+O"), true},
        {"MenuEditCopyAll", "すべてコピー(&N)", QKeySequence("Ctrl+N"), true},
        {"MenuEditCopyAllWithBar", "すべてコピー「-」付き(&M)", QKeySequence("Ctrl+M"), true},
        {"MenuEditCopyReading", "読みをコピー", {}, true},
        {"MenuEditSep1", "", {}, true},
        {"MenuEditPaste", "ペースト(&P)", QKeySequence("Ctrl+V"), true}}},
      {"ヘルプ(&H)",
       {{"MenuHelpReadme", "README.TXTを開く(&R)", {}, true},
        {"MenuHelpWeb", "作者Webサイトを開く(&W)", {}, true},
        {"MenuHelpVersion", "バージョン情報(&V)", {}, true}}},
  };
  const QList<QAction*> bar = w.menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  for (size_t m = 0; m < menus.size(); ++m) {
    SCOPED_TRACE(menus[m].first.toStdString());
    EXPECT_EQ(bar[int(m)]->text(), menus[m].first);
    const QList<QAction*> list = bar[int(m)]->menu()->actions();
    const std::vector<QAction*> actions(list.begin(), list.end());
    ASSERT_EQ(static_cast<size_t>(actions.size()), menus[m].second.size());
    for (size_t i = 0; i < menus[m].second.size(); ++i) {
      const Item& item = menus[m].second[i];
      SCOPED_TRACE(item.name);
      EXPECT_EQ(actions[i]->objectName(), item.name);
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
  EXPECT_EQ(s, expected);
}

// One settings file per row, checked on the open window and, where given,
// on the file written at close.
TEST_F(MainWindowTest, SettingsValueRules) {
  struct Row {
    const char* name;
    std::string file;
    std::function<void(TFormMain&)> check;
    std::string section, key, written;
  };
  const Row rows[] = {
      {"width below the minimum", "[Window]\r\nWidth=300\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 500); },
       "Window", "Width", "500"},
      {"hexadecimal width", "[Window]\r\nWidth=0x2BC\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 700); }, "Window",
       "Width", "700"},
      {"width not an integer", "[Window]\r\nWidth=abc\r\n", [](TFormMain& w) { EXPECT_EQ(w.width(), 500); }, "Window",
       "Width", "500"},
      {"geometry", "[Window]\r\nTop=123\r\nLeft=-4\r\nWidth=640\r\nHeight=480\r\n",
       [](TFormMain& w) { EXPECT_EQ(QRect(w.pos(), w.size()), QRect(-4, 123, 640, 480)); }, "Window", "Left", "-4"},
      {"bold 2", "[Font]\r\nBold=2\r\n", [](TFormMain& w) { EXPECT_TRUE(w.ListBoxMain->font().bold()); }, "Font",
       "Bold", "1"},
      {"bold true is not an integer", "[Font]\r\nBold=true\r\n",
       [](TFormMain& w) { EXPECT_FALSE(w.ListBoxMain->font().bold()); }, "Font", "Bold", "0"},
      {"italic, name and size", "[Font]\r\nName=ＭＳ Ｐ明朝\r\nSize=20\r\nItalic=1\r\n",
       [](TFormMain& w) {
         EXPECT_EQ(w.ComboSearch->font().family(), "ＭＳ Ｐ明朝");
         EXPECT_EQ(w.ComboSearch->font().pointSize(), 20);
         EXPECT_TRUE(w.ComboSearch->font().italic());
       },
       "Font", "Name", "ＭＳ Ｐ明朝"},
      {"charset keeps its low 8 bits", "[Font]\r\nCharset=0x180\r\n",
       [](TFormMain& w) { EXPECT_EQ(w.ListFontCharset, 128); }, "Font", "Charset", "128"},
      {"mode above 5", "[Others]\r\nMode=9\r\n",
       [](TFormMain& w) {
         EXPECT_EQ(w.ModeIndex(), 5);
         EXPECT_TRUE(w.RadioGroupMode->Buttons()[5]->isChecked());
         EXPECT_EQ(w.RadioGroupMode->Buttons()[5]->text(), "〒（7ケタ)");
       },
       "Others", "Mode", "5"},
      {"mode below -1 selects nothing", "[Others]\r\nMode=-5\r\n",
       [](TFormMain& w) {
         EXPECT_EQ(w.ModeIndex(), -1);
         for (QRadioButton* b : w.RadioGroupMode->Buttons()) EXPECT_FALSE(b->isChecked());
       },
       "Others", "Mode", "-1"},
      {"history off", "[others]\r\nHISTORY=0\r\n", [](TFormMain& w) { EXPECT_FALSE(w.MenuFHistory->isChecked()); },
       "others", "History", "0"},
      {"variants on", "[Others]\r\nVariants=1\r\n", [](TFormMain& w) { EXPECT_TRUE(w.MenuFVariants->isChecked()); },
       "Others", "Variants", "1"},
      {"variants not an integer", "[Others]\r\nVariants=yes\r\n",
       [](TFormMain& w) { EXPECT_FALSE(w.MenuFVariants->isChecked()); }, "Others", "Variants", "0"},
      {"readings off", "[Others]\r\nReadings=0\r\n", [](TFormMain& w) { EXPECT_FALSE(w.MenuFReadings->isChecked()); },
       "Others", "Readings", "0"},
      {"readings not an integer", "[Others]\r\nReadings=no\r\n",
       [](TFormMain& w) { EXPECT_TRUE(w.MenuFReadings->isChecked()); }, "Others", "Readings", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteSettings(row.file);
    row.check(Open());
    form->close();
    form.reset();
    EXPECT_EQ(Value(ParseSettings(SettingsBytes()), row.section, row.key), row.written);
  }
}

TEST_F(MainWindowTest, OtherKeysAndSectionsOfTheFileStay) {
  WriteSettings("; mine\r\n[Window]\r\nMaximized=1\r\nTop=50\r\n[Plugins]\r\nA=b\r\n");
  Open().close();
  const Sections s = ParseSettings(SettingsBytes());
  EXPECT_EQ(Value(s, "Window", "Maximized"), "1");
  EXPECT_EQ(Value(s, "Window", "Top"), "50");
  EXPECT_EQ(Value(s, "Plugins", "A"), "b");
  EXPECT_EQ(SettingsBytes().rfind("; mine\r\n", 0), 0u);
}

TEST_F(MainWindowTest, GeometryRoundTripsRunAfterRun) {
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
      EXPECT_EQ(SettingsBytes(), previous);
    }
    previous = SettingsBytes();
  }
}

TEST_F(MainWindowTest, EveryWayOfClosingWritesTheSettings) {
  const std::pair<const char*, std::function<void(TFormMain&)>> ways[] = {
      {"menu item", [](TFormMain& w) { w.MenuFExit->trigger(); }},
      {"close box", [](TFormMain& w) { w.close(); }},
      {"window manager", [](TFormMain& w) { w.windowHandle()->close(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    ::unlink(dir.Path("brevanto.INI").c_str());
    TFormMain& w = Open();
    w.resize(612, 345);
    close(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Value(ParseSettings(SettingsBytes()), "Window", "Width"), "612");
    form.reset();
  }
}

TEST_F(MainWindowTest, TheArgumentNamesTheSettingsFileInTheProgramFolder) {
  ::mkdir(dir.Path("sub").c_str(), 0755);
  WriteSettings("[Window]\r\nWidth=777\r\n", "sub/test.ini");
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  TFormMain& w = Open({"sub/test.ini", "ignored"});
  EXPECT_EQ(w.IniPath, dir.Path("sub/test.ini"));
  EXPECT_EQ(w.width(), 777);
  w.close();
  QDir::setCurrent(cwd);
  EXPECT_EQ(Value(ParseSettings(SettingsBytes("sub/test.ini")), "Others", "History"), "1");
  EXPECT_EQ(SettingsBytes(), "(missing)");
}

TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenDoesNotKeepTheWindowOpen) {
  TFormMain& w = Open({"no-such-folder/x.ini"});
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains("no-such-folder/x.ini")) << platform.Messages[0].toStdString();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

TEST_F(MainWindowTest, NoCloseWhileAnImportRuns) {
  TFormMain& w = Open();
  w.ImportRunning = true;
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(SettingsBytes(), "(missing)");
  w.ImportRunning = false;
  EXPECT_TRUE(w.close());
  EXPECT_NE(SettingsBytes(), "(missing)");
}

// The scope boxes after loading, for each load status and the check marks
// the settings file asks for.
TEST_F(MainWindowTest, DataAvailability) {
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
    SCOPED_TRACE(row.name);
    ::unlink(dir.Path("KadrelA.txt").c_str());
    ::unlink(dir.Path("KadrelO.txt").c_str());
    row.data();
    WriteSettings(std::string("[Others]\r\n") + row.settings + "\r\n");
    platform.Messages.clear();
    bool shownBeforeWindow = false;
    platform.WhileMessageShown = [&](QWidget* parent, const QString&) {
      shownBeforeWindow = parent && !parent->isVisible();
    };
    TFormMain& w = Open();
    EXPECT_EQ(w.CheckArea->isEnabled(), row.areaEnabled);
    EXPECT_EQ(w.CheckArea->isChecked(), row.areaChecked);
    EXPECT_EQ(w.CheckArea->text(), row.areaCaption);
    EXPECT_EQ(w.CheckOrganization->isEnabled(), row.orgEnabled);
    EXPECT_EQ(w.CheckOrganization->isChecked(), row.orgChecked);
    EXPECT_EQ(w.CheckOrganization->text(), row.orgCaption);
    EXPECT_EQ(platform.Messages, row.message.isEmpty() ? QStringList() : QStringList{row.message});
    if (!row.message.isEmpty()) {
      EXPECT_TRUE(shownBeforeWindow);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    form.reset();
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
  TFormMain& w = Open();
  for (const QFont& font : {w.ListBoxMain->font(), QFont(w.ListBoxMain->font().family(), 20)}) {
    w.ListBoxMain->setFont(font);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(font.pointSize()) + " points");
      brevanto::cp932::TStringList lines;
      for (const std::string& line : row.lines) lines.Add(Cp932(line));
      w.ListBoxMain->SetLines(std::move(lines));
      QCoreApplication::processEvents();
      const QScrollBar* bar = w.ListBoxMain->horizontalScrollBar();
      int widest = 0;
      for (const std::string& line : row.lines)
        widest = std::max(widest, w.ListBoxMain->fontMetrics().horizontalAdvance(QString::fromStdString(line)));
      const int shown = w.ListBoxMain->viewport()->width();
      EXPECT_GE(bar->maximum() + shown, widest);
      EXPECT_LE(bar->maximum(), std::max(0, widest + 40 - shown)) << "no more than the line and its margins";
    }
  }
}

TEST_F(MainWindowTest, ReloadKeepsTheOldCaptionOfASetThatIsGone) {
  WriteArea({"1000001", "a", "1000002", "b"});
  WriteOrg({"1008111", "a", "x"});
  TFormMain& w = Open();
  ::unlink(dir.Path("KadrelA.txt").c_str());
  w.ReloadData();
  EXPECT_EQ(w.CheckArea->text(), "地域郵便番号（計2件）");
  EXPECT_FALSE(w.CheckArea->isEnabled());
  EXPECT_FALSE(w.CheckArea->isChecked());
  EXPECT_TRUE(w.CheckOrganization->isEnabled());
}

TEST_F(MainWindowTest, ADataFileThatCannotBeReadLeavesNoStoreAndEveryCommandSafe) {
  WriteArea({"1000001", "東京都千代田区千代田"});
  TFormMain& w = Open();
  Search("千代田");
  ASSERT_EQ(ListLines().size(), 1);

  // An existing file whose reading fails, whoever runs the test.
  ::unlink(dir.Path("KadrelA.txt").c_str());
  ASSERT_EQ(::symlink("/proc/self/mem", dir.Path("KadrelA.txt").c_str()), 0);
  platform.Messages.clear();
  w.ReloadData();
  EXPECT_EQ(w.qvKadrel, nullptr);
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains("KadrelA.txt")) << platform.Messages[0].toStdString();
  EXPECT_FALSE(w.CheckArea->isEnabled());
  EXPECT_FALSE(w.CheckArea->isChecked());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The list still shows the old lines: narrowing and copying work on them.
  SelectLine(0);
  QTest::keyClick(w.ListBoxMain, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform.Clipboard, "1000001");
  Click(w.ButtonNarrow);
  EXPECT_EQ(ListLines().size(), 1);

  platform.Messages.clear();
  platform.ConfirmAnswer = false;
  Search("千代田");
  EXPECT_TRUE(platform.Messages.isEmpty());
  ASSERT_EQ(platform.Questions.size(), 1);  // the offer to import
  EXPECT_TRUE(platform.Questions[0].text.contains("インポートしますか")) << platform.Questions[0].text.toStdString();
  EXPECT_TRUE(ListLines().isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
