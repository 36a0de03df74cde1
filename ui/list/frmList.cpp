// TFormList: layout, opening a list, the fill on its worker thread, closing.
#include "ui/list/frmList.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/XlsxEditor.h"
#include "ui/ErrorText.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/list/ListFillRun.h"
#include "ui/list/ListModel.h"
#include "ui/list/frmLabels.h"
#include "ui/WaitCursor.h"
#include "ui/list/ListReadRun.h"
#include "ui/list/ListSaveRun.h"

namespace brevanto::ui {

namespace {

QString Caption() { return QStringLiteral("一覧ファイルの郵便番号"); }

// What was found in the list, after its name: "　見出し: 3行目　住所: 所在地
// 郵便番号: 〒" (the columns' own names, else their numbers).
QString ColumnsRead(const lists::ColumnChoice& found) {
  auto name = [&found](size_t c) {
    return c < found.names.size() && !found.names[c].empty() ? QString::fromStdString(found.names[c])
                                                             : QStringLiteral("%1列目").arg(c + 1);
  };
  QString s =
      found.header ? QStringLiteral("　見出し: %1行目").arg(found.headerLine) : QStringLiteral("　見出しなし");
  if (!found.addressColumns.empty()) {
    QStringList parts;
    for (const size_t c : found.addressColumns) parts << name(c);
    s += QStringLiteral("　住所: ") + parts.join(QStringLiteral("＋"));
    // The split columns that complete an address leaving out its city.
    QStringList completing;
    for (const size_t c : {found.prefectureColumn, found.municipalityColumn})
      if (c != lists::kNoColumn) completing << name(c);
    if (!completing.isEmpty()) s += QStringLiteral("（補う列: ") + completing.join(QStringLiteral("＋")) + QStringLiteral("）");
  }
  if (found.codeColumn != lists::kNoColumn) s += QStringLiteral("　郵便番号: ") + name(found.codeColumn);
  return s;
}

// How far the first rows are looked at for the columns.
constexpr size_t kRowsForColumns = 100;

QPushButton* NewButton(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

}  // namespace

// In frmListReview.cpp.
QString TableErrorText(const QString& path, const std::exception& e);

TFormList::TFormList(std::string dataDir, std::string iniPath, std::function<void()> prepareSettingsDir,
                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      DataDir_(std::move(dataDir)),
      IniPath_(std::move(iniPath)),
      PrepareSettingsDir_(std::move(prepareSettingsDir)),
      Engine_(std::make_shared<TFillEngine>()) {
  setObjectName(QStringLiteral("FormList"));
  setWindowTitle(Caption());
  setAcceptDrops(false);
  resize(900, 560);
  CreateControls();
  ReadSettings();
  UpdateControls();
  ShowSummary();
}

TFormList::~TFormList() { StopRun(); }

void TFormList::CreateControls() {
  Model_ = new TListModel(this);
  Filter_ = new TReviewFilter(this);
  Filter_->setSourceModel(Model_);
  connect(Model_, &TListModel::ResultsChanged, this, &TFormList::ShowSummary);

  ButtonOpen = NewButton("ButtonOpen", QStringLiteral("開く(&O)..."), this);
  connect(ButtonOpen, &QPushButton::clicked, this, &TFormList::ButtonOpenClick);
  LabelFile = NewLabel("LabelFile", QString(), this);
  LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  LabelAddressColumns = NewLabel("LabelAddressColumns", QStringLiteral("住所の列:"), this);
  ListAddressColumns = new QListWidget(this);
  ListAddressColumns->setObjectName(QStringLiteral("ListAddressColumns"));
  // One row of check boxes, one for each column of the list: several may
  // make up the address (都道府県, 市区町村, ...), joined in their order.
  ListAddressColumns->setFlow(QListView::LeftToRight);
  ListAddressColumns->setWrapping(false);
  ListAddressColumns->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListAddressColumns->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListAddressColumns->setSpacing(2);
  ListAddressColumns->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ListAddressColumns->setFixedHeight(fontMetrics().height() * 2 + 10);
  LabelAddressColumns->setBuddy(ListAddressColumns);

  LabelCodeColumn = NewLabel("LabelCodeColumn", QStringLiteral("郵便番号の列:"), this);
  ComboCodeColumn = new QComboBox(this);
  ComboCodeColumn->setObjectName(QStringLiteral("ComboCodeColumn"));
  ComboCodeColumn->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  LabelCodeColumn->setBuddy(ComboCodeColumn);

  // The list's own municipality, for rows that name none: empty to let
  // the fill find it from the rows.
  LabelMunicipality = NewLabel("LabelMunicipality", QStringLiteral("市区町村(&M):"), this);
  EditMunicipality = new QLineEdit(this);
  EditMunicipality->setObjectName(QStringLiteral("EditMunicipality"));
  EditMunicipality->setPlaceholderText(QStringLiteral("一覧から推定"));
  EditMunicipality->setToolTip(
      QStringLiteral("都道府県も市区町村も書いていない住所を、この市区町村（例: 岐阜県高山市）で先に読みます"));
  LabelMunicipality->setBuddy(EditMunicipality);

  ButtonRun = NewButton("ButtonRun", QStringLiteral("実行(&R)"), this);
  connect(ButtonRun, &QPushButton::clicked, this, &TFormList::ButtonRunClick);
  ProgressFill = new QProgressBar(this);
  ProgressFill->setObjectName(QStringLiteral("ProgressFill"));
  ProgressFill->setRange(0, 1000);
  ProgressFill->setTextVisible(true);
  ProgressFill->hide();
  ButtonCancel = NewButton("ButtonCancel", QStringLiteral("中止"), this);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormList::ButtonCancelClick);
  ButtonCancel->hide();
  SaveTimer_ = new QTimer(this);
  SaveTimer_->setInterval(100);
  connect(SaveTimer_, &QTimer::timeout, this, &TFormList::ShowSaveProgress);

  CheckReviewOnly = new QCheckBox(QStringLiteral("要確認の行だけ表示(&F)"), this);
  CheckReviewOnly->setObjectName(QStringLiteral("CheckReviewOnly"));
  connect(CheckReviewOnly, &QCheckBox::toggled, this, &TFormList::CheckReviewOnlyClick);
  ButtonSave = NewButton("ButtonSave", QStringLiteral("保存(&S)..."), this);
  connect(ButtonSave, &QPushButton::clicked, this, &TFormList::ButtonSaveClick);
  ButtonPrint = NewButton("ButtonPrint", QStringLiteral("印刷(&P)..."), this);
  ButtonPrint->setToolTip(QStringLiteral("宛名ラベルを印刷します（カスタマバーコード付き）"));
  connect(ButtonPrint, &QPushButton::clicked, this, &TFormList::ButtonPrintClick);

  TableRows = new QTableView(this);
  TableRows->setObjectName(QStringLiteral("TableRows"));
  TableRows->setModel(Filter_);
  TableRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TableRows->setWordWrap(false);
  // Every row one line high, measured once: no row is measured by its
  // content, so a list of any length opens and scrolls at once.
  TableRows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  TableRows->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  TableRows->horizontalHeader()->setDefaultSectionSize(120);
  TableRows->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Double-click and Enter open the review of a row; seen here rather than
  // through `activated`, which styles emit on a single click or not at all.
  TableRows->installEventFilter(this);
  TableRows->viewport()->installEventFilter(this);
  auto* copy = new QAction(QStringLiteral("コピー(&C)"), TableRows);
  copy->setObjectName(QStringLiteral("ActionCopy"));
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QAction::triggered, this, &TFormList::CopySelection);
  TableRows->addAction(copy);
  TableRows->setContextMenuPolicy(Qt::ActionsContextMenu);

  LabelSummary = NewLabel("LabelSummary", QString(), this);
  LabelSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelSummary->setWordWrap(true);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(ButtonOpen);
  fileRow->addWidget(LabelFile, 1);
  auto* columnRow = new QHBoxLayout;
  columnRow->addWidget(LabelAddressColumns);
  columnRow->addWidget(ListAddressColumns, 1);
  columnRow->addSpacing(12);
  columnRow->addWidget(LabelCodeColumn);
  columnRow->addWidget(ComboCodeColumn);
  columnRow->addSpacing(12);
  columnRow->addWidget(LabelMunicipality);
  columnRow->addWidget(EditMunicipality);
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(ButtonRun);
  runRow->addWidget(ProgressFill, 1);
  runRow->addWidget(ButtonCancel);
  runRow->addStretch(0);
  runRow->addSpacing(12);
  runRow->addWidget(CheckReviewOnly);
  runRow->addWidget(ButtonSave);
  runRow->addWidget(ButtonPrint);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addLayout(columnRow);
  layout->addLayout(runRow);
  layout->addWidget(TableRows, 1);
  layout->addWidget(LabelSummary);

  setTabOrder(ButtonOpen, ListAddressColumns);
  setTabOrder(ListAddressColumns, ComboCodeColumn);
  setTabOrder(ComboCodeColumn, ButtonRun);
  setTabOrder(ButtonRun, ButtonCancel);
  setTabOrder(ButtonCancel, CheckReviewOnly);
  setTabOrder(CheckReviewOnly, ButtonSave);
  setTabOrder(ButtonSave, ButtonPrint);
  setTabOrder(ButtonPrint, TableRows);
}

bool TFormList::eventFilter(QObject* watched, QEvent* event) {
  if (TableRows && watched == TableRows->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = TableRows->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && index.isValid()) {
      TableRows->setCurrentIndex(index);
      TableActivated(index);
      return true;
    }
  }
  if (TableRows && watched == TableRows && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      TableActivated(TableRows->currentIndex());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormList::UpdateControls() {
  const bool running = Running();
  const bool opened = !InputPath_.isEmpty();
  ButtonOpen->setEnabled(!running);
  ListAddressColumns->setEnabled(!running && opened);
  ComboCodeColumn->setEnabled(!running && opened);
  ButtonRun->setEnabled(!running && opened);
  ButtonRun->setVisible(!running);
  ProgressFill->setVisible(running);
  ButtonCancel->setVisible(running);
  ButtonCancel->setEnabled(running);
  CheckReviewOnly->setEnabled(Model_->Filled());
  ButtonSave->setEnabled(!running && Model_->Filled());
  ButtonPrint->setEnabled(!running && Model_->Filled());
}

void TFormList::ButtonPrintClick() {
  if (Running() || !Model_->Filled()) return;
  // The barcodes are read against the data the list was filled from, or
  // the data loaded now when that was replaced since.
  if (!Engine_->store) {
    const TWaitCursor wait;
    try {
      Engine_->store = std::make_unique<TqvKadrel>(DataDir_);
    } catch (const std::exception& e) {
      CurrentDialogs().ShowMessage(this, QStringLiteral("郵便番号データを読み込めませんでした\n") + JapaneseErrorText(e));
      return;
    }
  }
  const std::shared_ptr<const TqvKadrel> store(Engine_, Engine_->store.get());
  auto* dialog = new TFormLabels(*Model_, store, InputPath_, IniPath_, PrepareSettingsDir_, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void TFormList::ButtonOpenClick() {
  TFileDialogState state;
  state.Directory = OpenFolder_;
  const QStringList filters{QStringLiteral("一覧ファイル (*.csv *.tsv *.txt *.xlsx *.xlsm *.ods)"),
                            QStringLiteral("すべてのファイル (*)")};
  const std::optional<TFileChoice> choice = CurrentDialogs().OpenFile(this, filters, state);
  if (!choice) return;
  OpenFolder_ = QFileInfo(choice->File).absolutePath();
  OpenPath(choice->File);
}

bool TFormList::OpenPath(const QString& path) {
  if (Running() || !MayDropReview()) return false;
  // Read on a worker: the window stays live, and Cancel stops a long read.
  ReadingPath_ = path;
  Read_ = new TListReadRun(QFile::encodeName(path).toStdString(), kRowsForColumns, this);
  connect(Read_, &TListReadRun::Finished, this, &TFormList::ReadFinished);
  ProgressFill->setValue(0);
  ProgressFill->setFormat(QStringLiteral("読み込み中..."));
  UpdateControls();
  return true;
}

void TFormList::ReadFinished() {
  std::unique_ptr<TListReadRun> read(Read_);
  Read_ = nullptr;
  if (!read) return;
  const QString path = ReadingPath_;
  try {
    read->Check();
  } catch (const std::exception& e) {
    UpdateControls();
    CurrentDialogs().ShowMessage(this, TableErrorText(path, e));
    emit OpenEnded(false);
    return;
  }
  if (read->Cancelled()) {
    UpdateControls();
    emit OpenEnded(false);
    return;
  }
  TListRead& table = read->Result();
  InputPath_ = QFileInfo(path).absoluteFilePath();
  RowsHaveOneWidth_ = table.rowsHaveOneWidth;
  SheetName_ = QString::fromStdString(table.sheet);
  InputWorkbookExtension_ = QStringLiteral("xlsx");
  if (table.kind == tables::TableKind::Xlsx) {
    // A workbook with macros is saved as one (.xlsm), its macros kept. The
    // file was just read: should it be gone already, saving says so.
    try {
      InputWorkbookExtension_ =
          QString::fromStdString(tables::EditedWorkbookExtension(QFile::encodeName(path).toStdString()));
    } catch (const std::exception&) {
    }
  }
  switch (table.kind) {
    case tables::TableKind::Xlsx: InputFormat_ = 0; break;
    case tables::TableKind::Ods: InputFormat_ = 4; break;
    case tables::TableKind::Tsv: InputFormat_ = 3; break;
    case tables::TableKind::Csv: InputFormat_ = table.encoding == tables::TextEncoding::Cp932 ? 2 : 1; break;
  }
  Found_ = table.found;
  ReviewUnsaved_ = false;
  CheckReviewOnly->setChecked(false);
  Model_->SetRowsAbove(std::move(table.above));
  Model_->SetTable(std::move(table.header), std::move(table.rows), table.encoding);
  Model_->SetHeaderLine(table.headerLine);
  const QString sheetFound =
      table.openedOn.empty()
          ? QString()
          : QStringLiteral("　シート: %1（開くシート「%2」に一覧がない）")
                .arg(QString::fromStdString(table.sheet), QString::fromStdString(table.openedOn));
  LabelFile->setText(QDir::toNativeSeparators(InputPath_) + QStringLiteral("（%1行）").arg(Model_->rowCount()) +
                     sheetFound + ColumnsRead(Found_));
  FillColumnChoosers(Found_);
  FitColumns();
  UpdateControls();
  emit OpenEnded(true);
}

void TFormList::FitColumns() {
  // As wide as the first rows need, within bounds: a long address or note
  // shows whole in its tooltip rather than pushing every other column away.
  QHeaderView* header = TableRows->horizontalHeader();
  header->setResizeContentsPrecision(50);
  TableRows->resizeColumnsToContents();
  const int widest = fontMetrics().averageCharWidth() * 40;
  for (int c = 0; c < header->count(); ++c)
    if (header->sectionSize(c) > widest) header->resizeSection(c, widest);
}

void TFormList::FillColumnChoosers(const lists::ColumnChoice& found) {
  ListAddressColumns->clear();
  ComboCodeColumn->clear();
  ComboCodeColumn->addItem(QStringLiteral("（なし）"));
  for (int c = 0; c < Model_->DataColumns(); ++c) {
    const QString name = Model_->ColumnName(c);
    auto* item = new QListWidgetItem(name, ListAddressColumns);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    const bool chosen =
        std::find(found.addressColumns.begin(), found.addressColumns.end(), static_cast<size_t>(c)) !=
        found.addressColumns.end();
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    ComboCodeColumn->addItem(name);
  }
  ComboCodeColumn->setCurrentIndex(found.codeColumn == lists::kNoColumn ? 0 : static_cast<int>(found.codeColumn) + 1);
}

bool TFormList::ChosenColumns(lists::ColumnChoice& columns) {
  columns = Found_;
  columns.headerRow = 0;  // the rows above the header are not the model's
  columns.addressColumns.clear();
  for (int c = 0; c < ListAddressColumns->count(); ++c)
    if (ListAddressColumns->item(c)->checkState() == Qt::Checked) columns.addressColumns.push_back(static_cast<size_t>(c));
  const int code = ComboCodeColumn->currentIndex();
  columns.codeColumn = code > 0 ? static_cast<size_t>(code - 1) : lists::kNoColumn;
  if (columns.addressColumns.empty() && columns.codeColumn == lists::kNoColumn) {
    CurrentDialogs().ShowMessage(this, QStringLiteral("住所の列か郵便番号の列を選んでください"));
    return false;
  }
  return true;
}

void TFormList::ButtonRunClick() {
  if (Running() || InputPath_.isEmpty()) return;
  lists::FillOptions options;
  if (!ChosenColumns(options.columns) || !MayDropReview()) return;
  options.municipality = EditMunicipality->text().trimmed().toStdString();
  Filled_ = options.columns;
  if (EngineStale_) {
    Engine_ = std::make_shared<TFillEngine>();
    EngineStale_ = false;
  }
  Run_ = new TListFillRun(*Model_, RowsHaveOneWidth_, options, Engine_, DataDir_, this);
  connect(Run_, &TListFillRun::Progress, this, &TFormList::RunProgress);
  connect(Run_, &TListFillRun::Finished, this, &TFormList::RunFinished);
  ProgressFill->setValue(0);
  ProgressFill->setFormat(QStringLiteral("準備中..."));
  UpdateControls();
  ButtonCancel->setFocus();
}

void TFormList::RunProgress(qulonglong rows, int permille) {
  if (!Run_) return;
  ProgressFill->setFormat(QStringLiteral("%1行").arg(rows));
  ProgressFill->setValue(permille);
}

void TFormList::ButtonCancelClick() {
  if (Run_) Run_->Cancel();
  if (Read_) Read_->Cancel();  // ReadFinished follows at once
  if (Save_) {
    StopRun();  // a save stopped leaves no file
    SaveTimer_->stop();
    UpdateControls();
    emit SaveEnded();
  }
}

void TFormList::RunFinished() {
  std::unique_ptr<TListFillRun> run(Run_);
  Run_ = nullptr;
  if (!run) return;
  try {
    run->Check();
    if (!run->Cancelled()) {
      CheckReviewOnly->setChecked(false);
      Model_->SetResults(run->TakeStates());
      FitColumns();
      TableRows->scrollTo(Filter_->index(0, Model_->DataColumns()));
    }
  } catch (const TNoPostalData&) {
    Engine_ = std::make_shared<TFillEngine>();
    CurrentDialogs().ShowMessage(
        this, QStringLiteral("郵便番号データがありません。郵便番号ファイルをインポートしてから実行してください"));
  } catch (const std::exception& e) {
    if (!Engine_->filler) Engine_ = std::make_shared<TFillEngine>();
    CurrentDialogs().ShowMessage(this, TableErrorText(InputPath_, e));
  }
  const bool filledFromOldData = EngineStale_ && !run->Cancelled() && Model_->Filled();
  run.reset();
  if (EngineStale_) {
    Engine_ = std::make_shared<TFillEngine>();
    EngineStale_ = false;
  }
  UpdateControls();
  ShowSummary();
  if (filledFromOldData)
    CurrentDialogs().ShowMessage(this, QStringLiteral("実行中に郵便番号データが読み込み直されました。この結果は読み込み直す前の"
                                                      "データによるものです。新しいデータで確かめるには、もう一度実行してください"));
  emit RunEnded();
}

void TFormList::StopRun() {
  delete Run_;  // stops the worker between two rows and waits for it
  Run_ = nullptr;
  delete Read_;  // the same; the list shown stays
  Read_ = nullptr;
  delete Save_;  // the same; the file it was writing is not made
  Save_ = nullptr;
}

void TFormList::DataReloaded() {
  if (Running()) EngineStale_ = true;
  else Engine_ = std::make_shared<TFillEngine>();
}

bool TFormList::MayDropReview() {
  if (!ReviewUnsaved_ || !Model_->Filled()) return true;
  return CurrentDialogs().Confirm(this, QStringLiteral("一覧ファイルの郵便番号"),
                                  QStringLiteral("保存していない確認があります。選んだ郵便番号を捨てて続けますか？"));
}

void TFormList::closeEvent(QCloseEvent* event) {
  // A save the person asked for ends first, and says how it went; the
  // window stays live meanwhile and closes itself then. A fill stops
  // between two rows, at once, and what it had filled is dropped.
  if (Save_) {
    CloseWhenSaved_ = true;
    event->ignore();
    return;
  }
  StopRun();
  UpdateControls();
  WriteSettings();
  event->accept();
}

}  // namespace brevanto::ui
