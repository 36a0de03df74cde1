// TFormImport: the import dialog's controls and handlers.
#include "ui/frmImpt.h"

#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

#include "ui/ProgramIcons.h"
#include "ui/dialogs/DialogsAndClipboard.h"

TFormImport::TFormImport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormImport"));
  setWindowIcon(brevanto::ui::ImportDialogIcon());
  FormCreate();
}

const QStringList& TFormImport::OpenDialogFilters() {
  // Files from the postal service are named in capitals, but a copy may not
  // be, and names on Linux are case-sensitive. The archives as downloaded
  // come first, together with the CSV files.
  static const QStringList filters{QStringLiteral("郵便番号データ(*.zip *.ZIP *.CSV *.csv)"),
                                   QStringLiteral("CSVファイル(*.CSV *.csv)"),
                                   QStringLiteral("ZIPファイル(*.zip *.ZIP)"), QStringLiteral("すべてのファイル(*)")};
  return filters;
}

void TFormImport::FormCreate() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);
  move(197, 128);

  // A fixed dialog border: no resizing, no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setSizeGripEnabled(false);
  setWindowTitle(QStringLiteral("郵便番号ファイルのインポート"));

  auto label = [this](const char* name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMinimumSize(297, 20);
    e->clear();
    return e;
  };
  auto button = [this](const char* name, const QString& caption, int width) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(width, 25);
    return b;
  };

  LabelTop = label("LabelTop", QStringLiteral("郵便番号が入ったCSVファイルを指定してOKボタンを押してください"));
  LabelArea = label("LabelArea", QStringLiteral("郵便番号\n（KEN_ALL.CSV）"));
  LabelOrganization = label("LabelOrganization", QStringLiteral("事業所郵便番号\n（JIGYOSYO.CSV）"));
  // Created in tab order: each box, then its button, then Cancel and OK.
  EditArea = edit("EditArea");
  ButtonArea = button("ButtonArea", QStringLiteral("参照"), 65);
  EditOrganization = edit("EditOrganization");
  ButtonOrganization = button("ButtonOrganization", QStringLiteral("参照"), 65);
  // Esc and the close box reject the dialog, as this button does.
  ButtonCancel = button("ButtonCancel", QStringLiteral("キャンセル"), 105);
  ButtonOK = button("ButtonOK", QStringLiteral("OK"), 105);
  ButtonOK->setDefault(true);

  // The designed grid: labels from the left edge, the boxes from 120, the
  // buttons 7 pixels right of them; each row as tall as its two-line label
  // needs, with 8 pixels between rows.
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(7);
  grid->setVerticalSpacing(8);
  grid->setColumnMinimumWidth(0, 120 - 8 - 7);
  int row = 0;
  for (auto [l, e, b] : {std::tuple{LabelArea, EditArea, ButtonArea},
                         std::tuple{LabelOrganization, EditOrganization, ButtonOrganization}}) {
    grid->addWidget(l, row, 0, Qt::AlignTop);
    grid->addWidget(e, row, 1, Qt::AlignTop);
    grid->addWidget(b, row, 2, Qt::AlignTop);
    ++row;
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(7);
  buttons->addStretch(1);
  buttons->addWidget(ButtonCancel);
  buttons->addWidget(ButtonOK);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 11, 8);
  layout->setSpacing(0);
  layout->addWidget(LabelTop);
  layout->addSpacing(32 - 8 - 12);  // the designed gap below its one line
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // As large as the layout needs and no larger: the dialog has a fixed border.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(EditArea, ButtonArea);
  setTabOrder(ButtonArea, EditOrganization);
  setTabOrder(EditOrganization, ButtonOrganization);
  setTabOrder(ButtonOrganization, ButtonCancel);
  setTabOrder(ButtonCancel, ButtonOK);

  connect(ButtonArea, &QPushButton::clicked, this, &TFormImport::ButtonAreaClick);
  connect(ButtonOrganization, &QPushButton::clicked, this, &TFormImport::ButtonOrganizationClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormImport::ButtonCancelClick);
  connect(ButtonOK, &QPushButton::clicked, this, &TFormImport::ButtonOKClick);
}

void TFormImport::Browse(QLineEdit* edit) {
  const std::optional<brevanto::ui::TFileChoice> choice =
      brevanto::ui::CurrentDialogs().OpenFile(this, OpenDialogFilters(), OpenDialog1);
  if (!choice) return;
  const QFileInfo info(choice->File);
  OpenDialog1 = {info.absolutePath(), info.fileName(), choice->Filter};
  edit->setText(info.absoluteFilePath());
}

void TFormImport::ButtonAreaClick() { Browse(EditArea); }

void TFormImport::ButtonOrganizationClick() { Browse(EditOrganization); }

void TFormImport::ButtonOKClick() {
  // Only a box without any character is empty: blanks are a (strange) path.
  if (EditArea->text().isEmpty() && EditOrganization->text().isEmpty()) {
    reject();
    return;
  }
  AreaFileName = EditArea->text();
  OrgFileName = EditOrganization->text();
  accept();
}

void TFormImport::ButtonCancelClick() { reject(); }
