// TFormMain: creation, layout, menus, and what happens when the window is
// closed and destroyed.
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
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "postal/Kadrel.h"
#include "text/CommaText.h"
#include "ui/CopyFormats.h"
#include "ui/ErrorText.h"
#include "ui/ImportRun.h"
#include "ui/ListBox.h"
#include "ui/list/frmList.h"
#include "ui/ProgramIcons.h"
#include "ui/RadioGroup.h"
#include "ui/TextCodec.h"
#include "ui/UpdateRun.h"
#include "ui/dialogs/DialogsAndClipboard.h"

namespace {

// The window is never smaller than it was designed to be at its smallest.
constexpr QSize kDesignedMinimum(500, 300);
// The designed gaps, in pixels at 96 dpi: every control keeps 8 pixels to
// its panel's edges, the buttons 7 to each other and to the search box.
constexpr int kMargin = 8;
constexpr int kGap = 7;

QFrame* NewPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

// Margins measured from a panel's outer edge, its frame included.
void SetPanelMargins(QLayout* layout, const QFrame* panel) {
  const int m = kMargin - panel->frameWidth();
  layout->setContentsMargins(m, m, m, m);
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
  setWindowIcon(brevanto::ui::MainWindowIcon());

  CreateControls();
  CreateMenus();
  setAcceptDrops(true);

  ComputeIniPath(args);
  ReadSettings();
  ReloadData();
  StartUpdateCheck();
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
  // Panel2 is a strip along the bottom as tall as its controls need; Panel1
  // takes the rest.
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CreateListPanel(), 1);
  layout->addWidget(CreateSearchPanel(), 0);
  SetTabOrder();
}

QFrame* TFormMain::CreateListPanel() {
  Panel1 = NewPanel("Panel1", centralWidget());
  ListBoxMain = new brevanto::ui::TListBox(Panel1);
  ListBoxMain->setObjectName(QStringLiteral("ListBoxMain"));
  connect(ListBoxMain, &brevanto::ui::TListBox::DoubleClicked, this, &TFormMain::ListBoxMainDblClick);
  connect(ListBoxMain, &brevanto::ui::TListBox::SelectionChanged, this, &TFormMain::UpdateCopyItems);
  auto* layout = new QVBoxLayout(Panel1);
  SetPanelMargins(layout, Panel1);
  layout->addWidget(ListBoxMain);
  return Panel1;
}

QFrame* TFormMain::CreateSearchPanel() {
  Panel2 = NewPanel("Panel2", centralWidget());
  Panel2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  // The check boxes stand where they were designed, at 96 and 288 from the
  // panel's left edge, each at least 185 wide.
  CheckArea = new QCheckBox(QStringLiteral("地域郵便番号"), Panel2);
  CheckArea->setObjectName(QStringLiteral("CheckArea"));
  CheckOrganization = new QCheckBox(QStringLiteral("事業所郵便番号"), Panel2);
  CheckOrganization->setObjectName(QStringLiteral("CheckOrganization"));
  auto* checks = new QHBoxLayout;
  checks->setSpacing(0);
  checks->addSpacing(96 - kMargin);
  for (QCheckBox* box : {CheckArea, CheckOrganization}) {
    box->setMinimumWidth(185);
    checks->addWidget(box);
    if (box == CheckArea) checks->addSpacing(288 - 96 - 185);
  }
  checks->addStretch(1);

  RadioGroupMode = new brevanto::ui::TRadioGroup(Panel2);
  RadioGroupMode->setObjectName(QStringLiteral("RadioGroupMode"));
  RadioGroupMode->setTitle(QStringLiteral("検索モード"));
  // The items come from one comma text, split the way every comma text is.
  brevanto::cp932::TStringList items;
  brevanto::cp932::SplitCommaText(
      brevanto::ui::ToCp932(QStringLiteral("全体, 住所, 事業所, 〒（3ケタ）, 〒（5ケタ）, 〒（7ケタ)")), items);
  QStringList captions;
  for (size_t i = 0; i < items.Count(); ++i) captions << brevanto::ui::FromCp932(items[i]);
  RadioGroupMode->SetItems(captions, 6);
  const char* const modeNames[] = {"RadioModeAll",   "RadioModeAddress", "RadioModeOrganization",
                                   "RadioModeCode3", "RadioModeCode5",   "RadioModeCode7"};
  for (int i = 0; i < RadioGroupMode->Buttons().size() && i < 6; ++i)
    RadioGroupMode->Buttons()[i]->setObjectName(QLatin1String(modeNames[i]));
  RadioGroupMode->SetItemIndex(0);

  LabelSearch = new QLabel(QStringLiteral("検索文字列"), Panel2);
  LabelSearch->setObjectName(QStringLiteral("LabelSearch"));
  LabelSearch->setMinimumWidth(62);

  ComboSearch = new QComboBox(Panel2);
  ComboSearch->setObjectName(QStringLiteral("ComboSearch"));
  ComboSearch->setEditable(true);
  ComboSearch->setCompleter(nullptr);
  ComboSearch->setInsertPolicy(QComboBox::NoInsert);
  ComboSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ComboSearch->setMinimumSize(40, 20);
  ComboSearch->clearEditText();
  // Enter starts the search, and the Edit menu's keys win over the box's
  // own editing keys; both need to be seen before the box acts on them.
  ComboSearch->installEventFilter(this);
  ComboSearch->lineEdit()->installEventFilter(this);
  // The index of towns that reading an address takes is read from its file
  // as the person begins to type (a few milliseconds, once), so that the
  // first search that falls back to reading the address is as quick as a
  // later one.
  connect(ComboSearch, &QComboBox::editTextChanged, this, [this] {
    if (qvKadrel) qvKadrel->ReadAddressIndex();
  });

  ButtonNarrow = new QPushButton(QStringLiteral("絞り込み"), Panel2);
  ButtonNarrow->setObjectName(QStringLiteral("ButtonNarrow"));
  ButtonNarrow->setAutoDefault(true);  // Enter on the focused button clicks it
  ButtonNarrow->setEnabled(false);
  connect(ButtonNarrow, &QPushButton::clicked, this, &TFormMain::ButtonNarrowClick);

  ButtonSearch = new QPushButton(QStringLiteral("検索"), Panel2);
  ButtonSearch->setObjectName(QStringLiteral("ButtonSearch"));
  ButtonSearch->setAutoDefault(true);
  ButtonSearch->setDefault(true);
  connect(ButtonSearch, &QPushButton::clicked, this, &TFormMain::ButtonSearchClick);

  // The label keeps its place, the box stretches, the buttons follow the
  // right edge. The label and the box are centred on the row at their own
  // heights (the box grows with the list font, the label with the window's),
  // so neither caps the row at its own height.
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(LabelSearch, 0, Qt::AlignVCenter);
  row->addSpacing(80 - kMargin - 62);
  row->addWidget(ComboSearch, 1, Qt::AlignVCenter);
  for (QPushButton* button : {ButtonNarrow, ButtonSearch}) {
    // As tall as the row, so as tall as the box beside them at least.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    button->setMinimumSize(73, 25);
    row->addSpacing(kGap);
    row->addWidget(button);
  }

  auto* layout = new QVBoxLayout(Panel2);
  SetPanelMargins(layout, Panel2);
  layout->setSpacing(0);
  layout->addLayout(checks);
  layout->addWidget(RadioGroupMode);
  layout->addSpacing(64 - 24 - 33);
  layout->addLayout(row);
  return Panel2;
}

void TFormMain::SetTabOrder() {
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

void TFormMain::UpdateMinimumSize() {
  // Asked for at once (not at the next layout pass), so that a size set
  // right after, from the settings file, already keeps to it.
  centralWidget()->layout()->invalidate();
  layout()->invalidate();
  setMinimumSize(kDesignedMinimum.expandedTo(layout()->minimumSize()));
}

namespace {

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
  QMenu* m = bar->addMenu(caption);
  m->setObjectName(QLatin1String(name));
  m->menuAction()->setObjectName(QLatin1String(name));
  return m;
}

}  // namespace

void TFormMain::CreateMenus() {
  menuBar()->setObjectName(QStringLiteral("MenuMain"));
  CreateFileMenu();
  CreateEditMenu();
  CreateHelpMenu();
}

void TFormMain::CreateFileMenu() {
  auto item = [this](const char* name, const QString& caption, void (TFormMain::*handler)()) {
    QAction* a = MenuF->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (handler) connect(a, &QAction::triggered, this, handler);
    return a;
  };
  MenuF = AddMenu(menuBar(), "MenuF", QStringLiteral("機能(&F)"));
  MenuFList = item("MenuFList", QStringLiteral("一覧ファイルの郵便番号(&L)..."), &TFormMain::MenuFListClick);
  MenuFImport = item("MenuFImport", QStringLiteral("郵便番号ファイルのインポート(&I)"), &TFormMain::MenuFImportClick);
  MenuFUpdate = item("MenuFUpdate", QStringLiteral("郵便番号データの更新(&U)..."), &TFormMain::MenuFUpdateClick);
  MenuFUpdateCheck =
      item("MenuFUpdateCheck", QStringLiteral("起動時に新しいデータを確認する(&S)"), &TFormMain::MenuFUpdateCheckClick);
  MenuFUpdateCheck->setCheckable(true);
  MenuFFont = item("MenuFFont", QStringLiteral("表示フォントの設定(&F)"), &TFormMain::MenuFFontClick);
  MenuFHistory = item("MenuFHistory", QStringLiteral("履歴機能を使う(&H)"), &TFormMain::MenuFHistoryClick);
  MenuFHistory->setCheckable(true);
  MenuFHistoryClear = item("MenuFHistoryClear", QStringLiteral("履歴の消去(&C)"), &TFormMain::MenuFHistoryClearClick);
  MenuFHistoryClear->setEnabled(false);
  MenuFVariants = item("MenuFVariants", QStringLiteral("表記ゆれを区別しない(&V)"), nullptr);
  MenuFVariants->setCheckable(true);
  MenuFReadings = item("MenuFReadings", QStringLiteral("読みでも検索する(&Y)"), nullptr);
  MenuFReadings->setCheckable(true);
  MenuFReadings->setChecked(true);
  MenuF->addSeparator()->setObjectName(QStringLiteral("MenuFSep1"));
  MenuFExit = item("MenuFExit", QStringLiteral("終了(&X)"), &TFormMain::MenuFExitClick);
}

void TFormMain::CreateEditMenu() {
  MenuEdit = AddMenu(menuBar(), "MenuEdit", QStringLiteral("編集(&E)"));
  for (const brevanto::ui::TCopyFormat& format : brevanto::ui::CopyFormats()) {
    QAction* a = MenuEdit->addAction(QString::fromUtf8(format.Caption));
    a->setObjectName(QLatin1String(format.Name));
    if (format.Keys.key() != Qt::Key_unknown) a->setShortcut(QKeySequence(format.Keys));
    connect(a, &QAction::triggered, this, [this, a] { MenuEditCopyCodeClick(a); });
    MenuEditCopyItems.append(a);
  }
  MenuEdit->addSeparator()->setObjectName(QStringLiteral("MenuEditSep1"));
  MenuEditPaste = MenuEdit->addAction(QStringLiteral("ペースト(&P)"));
  MenuEditPaste->setObjectName(QStringLiteral("MenuEditPaste"));
  MenuEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(MenuEditPaste, &QAction::triggered, this, &TFormMain::MenuEditPasteClick);

  // The items' enabled states follow what they act on, so the menu and the
  // keys always agree.
  connect(&brevanto::ui::ClipboardNotifier(), &brevanto::ui::TClipboardNotifier::Changed, this,
          &TFormMain::UpdatePasteItem);
  UpdateCopyItems();
  UpdatePasteItem();
}

void TFormMain::CreateHelpMenu() {
  auto item = [this](const char* name, const QString& caption, void (TFormMain::*handler)()) {
    QAction* a = MenuHelp->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  MenuHelp = AddMenu(menuBar(), "MenuHelp", QStringLiteral("ヘルプ(&H)"));
  MenuHelpReadme = item("MenuHelpReadme", QStringLiteral("README.TXTを開く(&R)"), &TFormMain::MenuHelpReadmeClick);
  MenuHelpWeb = item("MenuHelpWeb", QStringLiteral("作者Webサイトを開く(&W)"), &TFormMain::MenuHelpWebClick);
  MenuHelpVersion = item("MenuHelpVersion", QStringLiteral("バージョン情報(&V)"), &TFormMain::MenuHelpVersionClick);
}

void TFormMain::CreateImportIndicator() {
  // Made by the first import (most starts never import): what it has read
  // so far and a busy bar, seen only while an import runs.
  if (LabelImportProgress) return;
  LabelImportProgress = new QLabel(statusBar());
  LabelImportProgress->setObjectName(QStringLiteral("ImportProgress"));
  // The bar moves on a step with each report of progress: the style's own
  // busy animation would repaint it sixty times a second, on the thread
  // that must stay free for the person.
  auto* busy = new QProgressBar(statusBar());
  busy->setObjectName(QStringLiteral("ImportBusy"));
  busy->setRange(0, 10);
  busy->setTextVisible(false);
  busy->setMaximumWidth(120);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(LabelImportProgress, 1);
  statusBar()->addPermanentWidget(busy);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (DataDateClicked(watched, event)) return true;
  if (ComboSearch && (watched == ComboSearch || watched == ComboSearch->lineEdit())) {
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && IsEditMenuKey(static_cast<QKeyEvent*>(event)->keyCombination())) {
      // Left unaccepted, the override sends the key on to the Edit menu's
      // item. A key press that still arrives belongs to a disabled item,
      // which does nothing: the box must not copy, select or paste instead.
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress && watched == ComboSearch->lineEdit() &&
        IsEnterKey(static_cast<QKeyEvent*>(event))) {
      // Enter is the default button's key: it searches once and the box
      // and its drop-down list do nothing else with it.
      ButtonSearchClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TFormMain::IsEditMenuKey(QKeyCombination keys) const {
  for (QAction* a : MenuEdit->actions())
    if (!a->shortcut().isEmpty() && a->shortcut()[0] == keys) return true;
  return false;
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
  UpdateMinimumSize();
}

void TFormMain::MenuFExitClick() { close(); }

void TFormMain::closeEvent(QCloseEvent* event) {
  // An import must finish before the window may go; it is quick, so the
  // window closes as soon as it has ended. An update's download stops.
  if (UpdateRun_) UpdateRun_->Cancel();
  if (UpdateCheckRun_) UpdateCheckRun_->Cancel();
  if (ImportRunning()) {
    CloseWhenImported_ = true;
    event->ignore();
    return;
  }
  // The codes chosen in the list window and not saved are not lost
  // without a question.
  if (FormList && !FormList->MayDropReview()) {
    event->ignore();
    return;
  }
  // A list being saved is written whole first; the program ends then,
  // the window live meanwhile.
  if (FormList && FormList->Saving()) {
    connect(
        FormList, &brevanto::ui::TFormList::SaveEnded, this, [this] { close(); }, Qt::SingleShotConnection);
    FormList->close();
    event->ignore();
    return;
  }
  // The list window goes first: it stops its run and keeps its settings.
  if (FormList) FormList->close();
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

void TFormMain::FormDestroy() {
  // The list window's run ends before the store's folder may go.
  delete FormList;
  FormList = nullptr;
  // The worker must not outlive the window that waits for its result.
  delete ImportRun_;
  ImportRun_ = nullptr;
  delete UpdateRun_;
  UpdateRun_ = nullptr;
  StopUpdateCheck();
  qvKadrel.reset();
}
