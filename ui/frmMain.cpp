// TFormMain: creation, layout, menus, and what happens when the window is
// closed, resized and destroyed.
#include "ui/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "postal/Kadrel.h"
#include "text/CommaText.h"
#include "ui/Anchors.h"
#include "ui/CopyFormats.h"
#include "ui/ErrorText.h"
#include "ui/ListBox.h"
#include "ui/ProgramIcons.h"
#include "ui/RadioGroup.h"
#include "ui/TextCodec.h"
#include "ui/dialogs/DialogsAndClipboard.h"

using brevanto::ui::TAnchors;

namespace {

// The size both panels are designed at; anchor margins are measured there.
constexpr int kPanelWidth = 481;
constexpr int kPanelHeight = 97;
constexpr int kMinWidth = 500;
constexpr int kMinHeight = 300;

constexpr Qt::Edges kAllEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

QFrame* NewPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->resize(kPanelWidth, kPanelHeight);
  return panel;
}

bool IsEnterKey(const QKeyEvent* e) {
  return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
         (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TFormMain::TFormMain(const std::string& programDir, const QStringList& args, QWidget* parent)
    : QMainWindow(parent), ProgramDir_(programDir), Layout_(programDir, brevanto::TUserFolders::FromEnvironment()) {
  if (ProgramDir_.empty() || ProgramDir_.back() != '/') ProgramDir_ += '/';
  FormCreate(args);
}

TFormMain::~TFormMain() { FormDestroy(); }

void TFormMain::FormCreate(const QStringList& args) {
  setObjectName(QStringLiteral("FormMain"));
  QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
  windowFont.setPixelSize(12);
  setFont(windowFont);
  setGeometry(318, 139, 515, 336);
  setMinimumSize(kMinWidth, kMinHeight);
  setWindowIcon(brevanto::ui::MainWindowIcon());

  CreateControls();
  CreateMenus();
  CreateEditShortcuts();

  ComputeIniPath(args);
  ReadSettings();
  ReloadData();
  setWindowTitle(QStringLiteral("Brevanto"));
  show();
  raise();
  activateWindow();
  ComboSearch->setFocus();
}

void TFormMain::CreateControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("CentralWidget"));
  setCentralWidget(central);

  Panel1 = NewPanel("Panel1", central);
  Panel2 = NewPanel("Panel2", central);
  auto* anchors1 = new TAnchors(Panel1);
  auto* anchors2 = new TAnchors(Panel2);
  Panel2Anchors_ = anchors2;

  ListBoxMain = new brevanto::ui::TListBox(Panel1);
  ListBoxMain->setObjectName(QStringLiteral("ListBoxMain"));
  ListBoxMain->setGeometry(8, 8, 465, 81);
  anchors1->Set(ListBoxMain, kAllEdges);
  connect(ListBoxMain, &brevanto::ui::TListBox::DoubleClicked, this, &TFormMain::ListBoxMainDblClick);

  CheckArea = new QCheckBox(QStringLiteral("地域郵便番号"), Panel2);
  CheckArea->setObjectName(QStringLiteral("CheckArea"));
  CheckArea->setGeometry(96, 8, 185, 17);
  CheckOrganization = new QCheckBox(QStringLiteral("事業所郵便番号"), Panel2);
  CheckOrganization->setObjectName(QStringLiteral("CheckOrganization"));
  CheckOrganization->setGeometry(288, 8, 185, 17);

  RadioGroupMode = new brevanto::ui::TRadioGroup(Panel2);
  RadioGroupMode->setObjectName(QStringLiteral("RadioGroupMode"));
  RadioGroupMode->setTitle(QStringLiteral("検索モード"));
  RadioGroupMode->setGeometry(8, 24, 465, 33);
  anchors2->Set(RadioGroupMode, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
  // The items come from one comma text, split the way every comma text is.
  brevanto::cp932::TStringList items;
  brevanto::cp932::SplitCommaText(
      brevanto::ui::ToCp932(QStringLiteral("全体, 住所, 事業所, 〒（3ケタ）, 〒（5ケタ）, 〒（7ケタ)")), items);
  QStringList captions;
  for (size_t i = 0; i < items.Count(); ++i) captions << brevanto::ui::FromCp932(items[i]);
  RadioGroupMode->SetColumns(6);
  RadioGroupMode->SetItems(captions);
  const char* const modeNames[] = {"RadioModeAll",   "RadioModeAddress", "RadioModeOrganization",
                                   "RadioModeCode3", "RadioModeCode5",   "RadioModeCode7"};
  for (int i = 0; i < RadioGroupMode->Buttons().size() && i < 6; ++i)
    RadioGroupMode->Buttons()[i]->setObjectName(QLatin1String(modeNames[i]));
  RadioGroupMode->SetItemIndex(0);

  LabelSearch = new QLabel(QStringLiteral("検索文字列"), Panel2);
  LabelSearch->setObjectName(QStringLiteral("LabelSearch"));
  LabelSearch->setGeometry(8, 68, 62, 12);
  anchors2->Set(LabelSearch, Qt::LeftEdge | Qt::TopEdge);

  ComboSearch = new QComboBox(Panel2);
  ComboSearch->setObjectName(QStringLiteral("ComboSearch"));
  ComboSearch->setEditable(true);
  ComboSearch->setCompleter(nullptr);
  ComboSearch->setInsertPolicy(QComboBox::NoInsert);
  ComboSearch->setGeometry(80, 64, 233, 20);
  ComboSearch->clearEditText();
  anchors2->Set(ComboSearch, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
  // Enter starts the search, and the Edit menu's keys win over the box's
  // own editing keys; both need to be seen before the box acts on them.
  ComboSearch->installEventFilter(this);
  ComboSearch->lineEdit()->installEventFilter(this);

  ButtonNarrow = new QPushButton(QStringLiteral("絞り込み"), Panel2);
  ButtonNarrow->setObjectName(QStringLiteral("ButtonNarrow"));
  ButtonNarrow->setGeometry(320, 64, 73, 25);
  ButtonNarrow->setAutoDefault(true);  // Enter on the focused button clicks it
  ButtonNarrow->setEnabled(false);
  anchors2->Set(ButtonNarrow, Qt::TopEdge | Qt::RightEdge);
  connect(ButtonNarrow, &QPushButton::clicked, this, &TFormMain::ButtonNarrowClick);

  ButtonSearch = new QPushButton(QStringLiteral("検索"), Panel2);
  ButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
  ButtonSearch->setGeometry(400, 64, 73, 25);
  ButtonSearch->setAutoDefault(true);
  ButtonSearch->setDefault(true);
  anchors2->Set(ButtonSearch, Qt::TopEdge | Qt::RightEdge);
  connect(ButtonSearch, &QPushButton::clicked, this, &TFormMain::ButtonSearchClick);

  // Panel2 is a strip of its designed height along the bottom; Panel1 takes
  // the rest.
  Panel2->setFixedHeight(kPanelHeight);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1, 1);
  layout->addWidget(Panel2, 0);
  FitControlsToFonts();

  QWidget* order[] = {ListBoxMain,       RadioGroupMode, ButtonSearch, CheckArea,
                      CheckOrganization, ButtonNarrow,   ComboSearch};
  QWidget* previous = nullptr;
  for (QWidget* w : order) {
    if (w == RadioGroupMode) {
      for (QRadioButton* b : RadioGroupMode->Buttons()) {
        if (previous) setTabOrder(previous, b);
        previous = b;
      }
      continue;
    }
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void TFormMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuMain"));

  auto menu = [bar](const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
  };
  auto item = [this](QMenu* m, const char* name, const QString& caption, void (TFormMain::*handler)()) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };

  MenuF = menu("MenuF", QStringLiteral("機能(&F)"));
  MenuFImport =
      item(MenuF, "MenuFImport", QStringLiteral("郵便番号ファイルのインポート(&I)"), &TFormMain::MenuFImportClick);
  MenuFFont = item(MenuF, "MenuFFont", QStringLiteral("表示フォントの設定(&F)"), &TFormMain::MenuFFontClick);
  MenuFHistory = item(MenuF, "MenuFHistory", QStringLiteral("履歴機能を使う(&H)"), &TFormMain::MenuFHistoryClick);
  MenuFHistory->setCheckable(true);
  MenuFHistoryClear =
      item(MenuF, "MenuFHistoryClear", QStringLiteral("履歴の消去(&C)"), &TFormMain::MenuFHistoryClearClick);
  MenuFHistoryClear->setEnabled(false);
  MenuFVariants = MenuF->addAction(QStringLiteral("表記ゆれを区別しない(&V)"));
  MenuFVariants->setObjectName(QStringLiteral("MenuFVariants"));
  MenuFVariants->setCheckable(true);
  MenuFReadings = MenuF->addAction(QStringLiteral("読みでも検索する(&Y)"));
  MenuFReadings->setObjectName(QStringLiteral("MenuFReadings"));
  MenuFReadings->setCheckable(true);
  MenuFReadings->setChecked(true);
  MenuF->addSeparator()->setObjectName(QStringLiteral("MenuFSep1"));
  MenuFExit = item(MenuF, "MenuFExit", QStringLiteral("終了(&X)"), &TFormMain::MenuFExitClick);

  MenuEdit = menu("MenuEdit", QStringLiteral("編集(&E)"));
  connect(MenuEdit, &QMenu::aboutToShow, this, &TFormMain::MenuEditClick);
  for (const brevanto::ui::TCopyFormat& format : brevanto::ui::CopyFormats()) {
    QAction* a = MenuEdit->addAction(QString::fromUtf8(format.Caption));
    a->setObjectName(QLatin1String(format.Name));
    if (format.Keys.key() != Qt::Key_unknown) a->setShortcut(QKeySequence(format.Keys));
    connect(a, &QAction::triggered, this, [this, a] { MenuEditCopyCodeClick(a); });
    MenuEditCopyItems.append(a);
  }
  auto named = [this](const char* name) { return MenuEdit->findChild<QAction*>(QLatin1String(name)); };
  MenuEditCopyCode = named("MenuEditCopyCode");
  MenuEditCopyCodeWithBar = named("MenuEditCopyCodeWithBar");
  MenuEditCopyAddress = named("MenuEditCopyAddress");
  MenuEditCopyOrganization = named("MenuEditCopyOrganization");
  MenuEditCopyAll = named("MenuEditCopyAll");
  MenuEditCopyAllWithBar = named("MenuEditCopyAllWithBar");
  MenuEditCopyReading = named("MenuEditCopyReading");
  MenuEdit->addSeparator()->setObjectName(QStringLiteral("MenuEditSep1"));
  MenuEditPaste = item(MenuEdit, "MenuEditPaste", QStringLiteral("ペースト(&P)"), &TFormMain::MenuEditPasteClick);
  MenuEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

  MenuHelp = menu("MenuHelp", QStringLiteral("ヘルプ(&H)"));
  MenuHelpReadme =
      item(MenuHelp, "MenuHelpReadme", QStringLiteral("README.TXTを開く(&R)"), &TFormMain::MenuHelpReadmeClick);
  MenuHelpWeb = item(MenuHelp, "MenuHelpWeb", QStringLiteral("作者Webサイトを開く(&W)"), &TFormMain::MenuHelpWebClick);
  MenuHelpVersion =
      item(MenuHelp, "MenuHelpVersion", QStringLiteral("バージョン情報(&V)"), &TFormMain::MenuHelpVersionClick);
}

void TFormMain::CreateEditShortcuts() {
  // Qt drops the shortcut of a disabled action, but an Edit key must first
  // run the menu's opening step, which may enable the item. So the items
  // only show their keys, and one window shortcut per key does the work.
  for (QAction* a : MenuEditCopyItems + QList<QAction*>{MenuEditPaste}) {
    if (a->shortcut().isEmpty()) continue;  // an item without a key
    a->setShortcutContext(Qt::WidgetShortcut);
    auto* shortcut = new QShortcut(a->shortcut(), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, a] { RunEditShortcut(a); });
    connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, a] { RunEditShortcut(a); });
  }
}

void TFormMain::RunEditShortcut(QAction* item) {
  MenuEditClick();
  if (item->isEnabled()) item->trigger();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (ComboSearch && (watched == ComboSearch || watched == ComboSearch->lineEdit())) {
    if (event->type() == QEvent::ShortcutOverride && MenuEdit) {
      // Left unaccepted, the key goes on to the window's shortcuts instead
      // of the box's own copy, select-all and paste.
      const QKeyCombination keys = static_cast<QKeyEvent*>(event)->keyCombination();
      for (QAction* a : MenuEdit->actions())
        if (!a->shortcut().isEmpty() && a->shortcut()[0] == keys) {
          event->ignore();
          return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == ComboSearch->lineEdit() &&
               IsEnterKey(static_cast<QKeyEvent*>(event))) {
      // Enter is the default button's key: it searches once and the box
      // and its drop-down list do nothing else with it.
      ButtonSearchClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
  // Enter that no control used (a check box, a radio button, the list)
  // goes to the default button.
  if (IsEnterKey(event)) {
    ButtonSearchClick();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

int TFormMain::ModeIndex() const { return RadioGroupMode->ItemIndex(); }

void TFormMain::SetModeIndex(int index) { RadioGroupMode->SetItemIndex(index); }

void TFormMain::SetCountCaption(size_t count) { setWindowTitle(QStringLiteral("Brevanto（%1件）").arg(count)); }

void TFormMain::SetListFont(const QFont& font) {
  ListBoxMain->setFont(font);
  ComboSearch->setFont(font);
  FitControlsToFonts();
}

void TFormMain::FitControlsToFonts() {
  // The designed bounds hold for the fonts they were drawn with; Linux fonts
  // are taller, and the list font can be any size. The mode group and the
  // search row grow to what their fonts need, everything below moves down
  // by as much, and the designed gaps between the controls stay.
  constexpr int kGroupTop = 24, kGroupHeight = 33, kRowTop = 64, kComboHeight = 20, kButtonHeight = 25;
  constexpr int kBottomMargin = kPanelHeight - kRowTop - kButtonHeight;
  const int groupHeight = std::max(kGroupHeight, RadioGroupMode->NeededHeight());
  const int rowTop = kRowTop + groupHeight - kGroupHeight;
  const int comboHeight = std::max(kComboHeight, ComboSearch->sizeHint().height());
  const int buttonHeight = std::max(kButtonHeight, comboHeight);
  const int labelHeight = std::max(12, LabelSearch->sizeHint().height());

  Panel2->setFixedHeight(rowTop + buttonHeight + kBottomMargin);
  Panel2Anchors_->SetDesigned(RadioGroupMode, QRect(8, kGroupTop, 465, groupHeight));
  Panel2Anchors_->SetDesigned(LabelSearch, QRect(8, rowTop + (comboHeight - labelHeight) / 2, 62, labelHeight));
  Panel2Anchors_->SetDesigned(ComboSearch, QRect(80, rowTop, 233, comboHeight));
  Panel2Anchors_->SetDesigned(ButtonNarrow, QRect(320, rowTop, 73, buttonHeight));
  Panel2Anchors_->SetDesigned(ButtonSearch, QRect(400, rowTop, 73, buttonHeight));
}

void TFormMain::MenuFExitClick() { close(); }

void TFormMain::closeEvent(QCloseEvent* event) {
  // An import must finish before the store and the window may go.
  if (ImportRunning) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TFormMain::FormClose() {
  try {
    WriteSettings();
  } catch (const std::exception& e) {
    // The window closes all the same; the user learns the settings are lost.
    brevanto::ui::CurrentDialogs().ShowMessage(
        this, QStringLiteral("設定ファイルを保存できませんでした\n") + brevanto::ui::JapaneseErrorText(e));
  }
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TFormMain::FormResize() {
  if (width() < kMinWidth) resize(kMinWidth, height());
  if (height() < kMinHeight) resize(width(), kMinHeight);
}

void TFormMain::FormDestroy() { qvKadrel.reset(); }
