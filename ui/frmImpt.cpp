// TFormImport: the import dialog's controls and handlers.
#include "ui/frmImpt.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "ui/ProgramIcons.h"
#include "ui/dialogs/DialogsAndClipboard.h"

namespace {

// The controls' designed bounds are client coordinates of a dialog whose frame
// is 506 by 160 on a fixed dialog border (3 pixels a side, a 19-pixel
// caption); Qt sizes the client area, so that is what is fixed here.
constexpr int kClientWidth = 506 - 2 * 3;
constexpr int kClientHeight = 160 - 2 * 3 - 19;

}  // namespace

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

  auto label = [this](const char* name, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QLatin1String(name));
    l->move(left, top);
    l->adjustSize();  // labels size themselves to their captions
    return l;
  };
  auto edit = [this](const char* name, int left, int top) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(left, top, 297, 20);
    e->clear();
    return e;
  };
  auto button = [this](const char* name, const QString& caption, int left, int top, int width) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, width, 25);
    return b;
  };

  // The rows are 32 pixels apart as designed, where two lines of the
  // labels fit with 8 pixels to spare; taller Linux fonts push the rows
  // below down by as much, so the labels never touch.
  constexpr int kRowGap = 8, kRowPitch = 32, kBottomMargin = kClientHeight - 96 - 25;
  LabelTop = label("LabelTop", QStringLiteral("郵便番号が入ったCSVファイルを指定してOKボタンを押してください"), 8, 8);
  const int areaRow = 32;
  LabelArea = label("LabelArea", QStringLiteral("郵便番号\n（KEN_ALL.CSV）"), 8, areaRow);
  const int organizationRow = areaRow + std::max(kRowPitch, LabelArea->height() + kRowGap);
  LabelOrganization =
      label("LabelOrganization", QStringLiteral("事業所郵便番号\n（JIGYOSYO.CSV）"), 8, organizationRow);
  const int buttonRow = organizationRow + std::max(kRowPitch, LabelOrganization->height() + kRowGap);

  // Created in tab order: each box, then its button, then Cancel and OK.
  EditArea = edit("EditArea", 120, areaRow);
  ButtonArea = button("ButtonArea", QStringLiteral("参照"), 424, areaRow, 65);
  EditOrganization = edit("EditOrganization", 120, organizationRow);
  ButtonOrganization = button("ButtonOrganization", QStringLiteral("参照"), 424, organizationRow, 65);
  // Esc and the close box reject the dialog, as this button does.
  ButtonCancel = button("ButtonCancel", QStringLiteral("キャンセル"), 272, buttonRow, 105);
  ButtonOK = button("ButtonOK", QStringLiteral("OK"), 384, buttonRow, 105);
  setFixedSize(kClientWidth, buttonRow + 25 + kBottomMargin);
  ButtonOK->setDefault(true);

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
