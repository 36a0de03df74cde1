// TFormLabels: the labels of a filled list, previewed, printed or saved as PDF.
#include "ui/list/frmLabels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

#include "files/IniFile.h"
#include "labels/LabelBarcode.h"
#include "labels/LabelPainter.h"
#include "labels/LabelPdf.h"
#include "lists/Columns.h"
#include "postal/Kadrel.h"
#include "ui/ErrorText.h"
#include "ui/TextCodec.h"
#include "ui/WaitCursor.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/list/ListModel.h"

namespace brevanto::ui {

namespace {

const char kSection[] = "ListWindow";
// The sheet combo's last item: a sheet given by its numbers.
const QString kOtherSheet = QStringLiteral("その他（寸法を指定）");
const char kResultAddress[] = "住所（結果）";

bool FitsSettings(const QString& text) { return FromCp932(ToCp932(text)) == text; }

}  // namespace

TFormLabels::TFormLabels(const TListModel& model, std::shared_ptr<const TqvKadrel> store, const QString& listPath,
                         std::string iniPath, std::function<void()> prepareSettingsDir, QWidget* parent)
    : QDialog(parent),
      Model_(model),
      Store_(std::move(store)),
      ListPath_(listPath),
      IniPath_(std::move(iniPath)),
      PrepareSettingsDir_(std::move(prepareSettingsDir)) {
  setObjectName(QStringLiteral("FormLabels"));
  setWindowTitle(QStringLiteral("宛名ラベルの印刷"));
  if (Store_) {
    const TWaitCursor wait;
    Barcodes_ = std::make_unique<labels::TLabelBarcodes>(*Store_);
  }
  CreateControls();
  ReadSettings();
  Rebuild();
}

TFormLabels::~TFormLabels() = default;

void TFormLabels::CreateControls() {
  ComboSheet = new QComboBox(this);
  ComboSheet->setObjectName(QStringLiteral("ComboSheet"));
  for (const labels::TLabelSheet& s : labels::StandardSheets())
    ComboSheet->addItem(QString::fromStdString(s.Describe()), QString::fromStdString(s.name));
  ComboSheet->addItem(kOtherSheet);
  EditSheet = new QLineEdit(this);
  EditSheet->setObjectName(QStringLiteral("EditSheet"));
  EditSheet->setPlaceholderText(QStringLiteral("列x行,幅x高さ,左余白,上余白[,列の間隔,行の間隔] (mm)"));
  EditSheet->setToolTip(QStringLiteral("例: 3x8,70x33.9,0,12.9（A4用紙、単位 mm）"));

  // The list's columns, for the name and the address.
  std::vector<std::string> names;
  for (int c = 0; c < Model_.DataColumns(); ++c) names.push_back(Model_.ColumnName(c).toStdString());
  ComboName = new QComboBox(this);
  ComboName->setObjectName(QStringLiteral("ComboName"));
  ComboName->addItem(QStringLiteral("（なし）"));
  NameChoices_.push_back({});
  for (int c = 0; c < Model_.DataColumns(); ++c) {
    ComboName->addItem(Model_.ColumnName(c));
    NameChoices_.push_back({static_cast<size_t>(c), labels::kNoNameColumn});
  }
  const labels::TNameColumns found = labels::FindNameColumns(names, "");
  if (found.second != labels::kNoNameColumn) {
    ComboName->addItem(Model_.ColumnName(static_cast<int>(found.first)) + QStringLiteral("＋") +
                       Model_.ColumnName(static_cast<int>(found.second)));
    NameChoices_.push_back(found);
    ComboName->setCurrentIndex(ComboName->count() - 1);
  } else if (found.first != labels::kNoNameColumn) {
    ComboName->setCurrentIndex(static_cast<int>(found.first) + 1);
  }
  ComboHonorific = new QComboBox(this);
  ComboHonorific->setObjectName(QStringLiteral("ComboHonorific"));
  ComboHonorific->addItems(
      {QStringLiteral("自動（会社・団体は御中、ほかは様）"), QStringLiteral("様"), QStringLiteral("御中")});
  ComboAddress = new QComboBox(this);
  ComboAddress->setObjectName(QStringLiteral("ComboAddress"));
  ComboAddress->addItem(QString::fromUtf8(kResultAddress));
  for (int c = 0; c < Model_.DataColumns(); ++c) ComboAddress->addItem(Model_.ColumnName(c));
  SpinStart = new QSpinBox(this);
  SpinStart->setObjectName(QStringLiteral("SpinStart"));
  SpinStart->setRange(1, 1);
  SpinStart->setToolTip(QStringLiteral("使いかけのシートでは、最初のラベルを貼る位置（左上から横に数えて）"));
  CheckUnchecked = new QCheckBox(QStringLiteral("要確認の行も印刷する(&U)"), this);
  CheckUnchecked->setObjectName(QStringLiteral("CheckUnchecked"));
  LabelInfo = new QLabel(this);
  LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
  LabelInfo->setWordWrap(true);
  LabelInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Room for what it may say: the labels, the barcodes, two warnings.
  LabelInfo->setMinimumHeight(LabelInfo->fontMetrics().lineSpacing() * 4);
  LabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto button = [this](const char* name, const QString& caption, void (TFormLabels::*click)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  ButtonPreview = button("ButtonPreview", QStringLiteral("プレビュー(&V)..."), &TFormLabels::ButtonPreviewClick);
  ButtonPrint = button("ButtonPrint", QStringLiteral("印刷(&P)..."), &TFormLabels::ButtonPrintClick);
  ButtonPdf = button("ButtonPdf", QStringLiteral("PDFに保存(&D)..."), &TFormLabels::ButtonPdfClick);
  ButtonClose = new QPushButton(QStringLiteral("閉じる"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  auto* sheetRow = new QHBoxLayout;
  sheetRow->addWidget(ComboSheet);
  sheetRow->addWidget(EditSheet, 1);
  form->addRow(QStringLiteral("ラベル用紙(&S):"), sheetRow);
  form->addRow(QStringLiteral("宛名の列(&N):"), ComboName);
  form->addRow(QStringLiteral("敬称(&H):"), ComboHonorific);
  form->addRow(QStringLiteral("住所の列(&A):"), ComboAddress);
  form->addRow(QStringLiteral("開始位置(&T):"), SpinStart);
  form->addRow(QString(), CheckUnchecked);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonPreview);
  buttons->addWidget(ButtonPrint);
  buttons->addWidget(ButtonPdf);
  buttons->addStretch(1);
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(LabelInfo);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(680, sizeHint().height());

  connect(ComboSheet, &QComboBox::currentIndexChanged, this, &TFormLabels::Rebuild);
  connect(EditSheet, &QLineEdit::textChanged, this, &TFormLabels::Rebuild);
  connect(ComboName, &QComboBox::currentIndexChanged, this, &TFormLabels::Rebuild);
  connect(ComboHonorific, &QComboBox::currentIndexChanged, this, &TFormLabels::Rebuild);
  connect(ComboAddress, &QComboBox::currentIndexChanged, this, &TFormLabels::Rebuild);
  connect(SpinStart, &QSpinBox::valueChanged, this, &TFormLabels::Rebuild);
  connect(CheckUnchecked, &QCheckBox::toggled, this, &TFormLabels::Rebuild);
}

void TFormLabels::Rebuild() {
  // The sheet: a standard one, or the numbers typed.
  const bool other = ComboSheet->currentText() == kOtherSheet;
  EditSheet->setEnabled(other);
  QStringList problems;
  Painter_.reset();
  try {
    const std::string text =
        other ? EditSheet->text().trimmed().toStdString() : ComboSheet->currentData().toString().toStdString();
    if (other && text.empty()) throw std::invalid_argument("");
    Painter_ = std::make_unique<labels::TLabelPainter>(labels::ParseSheet(text));
  } catch (const std::invalid_argument&) {
    problems << QStringLiteral(
        "ラベル用紙の寸法を「3x8,70x33.9,0,12.9」（列x行,幅x高さ,左余白,上余白 mm）のように指定してください。"
        "ラベルはA4用紙に収まる大きさです");
  }
  Set_ = {};
  if (Painter_) {
    const int per = Painter_->Sheet().PerSheet();
    const QSignalBlocker quiet(SpinStart);
    SpinStart->setRange(1, per);
    // The rows as the labels take them.
    std::vector<labels::TLabelRow> rows;
    rows.reserve(Model_.Rows().size());
    const labels::TNameColumns name = NameChoices_[static_cast<size_t>(std::max(0, ComboName->currentIndex()))];
    const int addressColumn = ComboAddress->currentIndex() - 1;  // -1: 住所（結果）
    const tables::TextEncoding encoding = Model_.Encoding();
    auto field = [&](const tables::TableRow& row, size_t c) {
      return c < row.fields.size() ? lists::FieldUtf8(row.fields[c], encoding) : std::string();
    };
    for (size_t r = 0; r < Model_.Rows().size(); ++r) {
      const tables::TableRow& row = Model_.Rows()[r];
      const TRowState& state = Model_.State(static_cast<int>(r));
      labels::TLabelRow label;
      if (state.added.size() > 2) {
        label.verdict = state.added[0];
        label.code = state.added[1];
        label.address = state.added[2];
      }
      if (addressColumn >= 0) label.address = field(row, static_cast<size_t>(addressColumn));
      if (name.first != labels::kNoNameColumn) label.name = field(row, name.first);
      if (name.second != labels::kNoNameColumn) {
        const std::string given = field(row, name.second);
        if (!given.empty()) label.name += (label.name.empty() ? "" : " ") + given;
      }
      rows.push_back(std::move(label));
    }
    labels::TLabelChoice choice;
    choice.includeUnchecked = CheckUnchecked->isChecked();
    choice.honorific = static_cast<labels::THonorific>(ComboHonorific->currentIndex());
    choice.bars = Painter_->BarsFit();
    if (BarsColumn_ != addressColumn) {
      const TWaitCursor wait;
      Bars_.assign(rows.size(), labels::TBarcodeAnswer{{}, labels::TBarcodeMissing::NotCertain});
      if (Barcodes_)
        for (size_t i = 0; i < rows.size(); ++i)
          if (!rows[i].code.empty())
            Bars_[i] = Barcodes_->Of(rows[i].code, rows[i].address, !labels::NeedsPerson(rows[i].verdict));
      BarsColumn_ = addressColumn;
    }
    Set_ = labels::MakeLabels(rows, choice, [this](size_t i, const labels::TLabelRow&) { return Bars_[i]; });
  }
  // What the labels will be, said before anything is printed.
  QString info;
  if (Painter_) {
    const int start = SpinStart->value() - 1;
    info = QStringLiteral("ラベル %1枚（%2、%3シート）")
               .arg(Set_.labels.size())
               .arg(QString::fromStdString(Painter_->Sheet().Describe()))
               .arg(Painter_->Pages(Set_.labels.size(), start));
    if (Set_.leftOutUnchecked) info += QStringLiteral("　要確認の%1行は印刷しません").arg(Set_.leftOutUnchecked);
    if (!Painter_->BarsFit()) {
      problems << QStringLiteral("このラベルはカスタマバーコードには小さすぎます（8ポイントで幅%1mm以上が必要）。")
                      .arg(labels::NarrowestLabelForBars(), 0, 'f', 1)
               << QStringLiteral("バーコードなしで印刷します");
    } else {
      info += QStringLiteral("\nバーコード %1枚（%2ポイント）")
                  .arg(Set_.labels.size() - Set_.WithoutBars())
                  .arg(Painter_->BarPoint(), 0, 'f', 1);
      for (int i = 1; i < labels::kBarcodeMissingCount; ++i)
        if (Set_.missing[i])
          info += QStringLiteral("　バーコードなし %1枚（%2）")
                      .arg(Set_.missing[i])
                      .arg(QString::fromUtf8(labels::MissingTextJapanese(static_cast<labels::TBarcodeMissing>(i))));
    }
    if (Set_.labels.empty()) problems << QStringLiteral("印刷するラベルがありません");
  }
  if (!problems.isEmpty())
    info += (info.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("<font color=\"#b00000\">") +
            problems.join(QStringLiteral("<br>"))
                .toHtmlEscaped()
                .replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>")) +
            QStringLiteral("</font>");
  LabelInfo->setTextFormat(problems.isEmpty() ? Qt::PlainText : Qt::RichText);
  if (!problems.isEmpty()) info.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  LabelInfo->setText(info);
  const bool printable = Painter_ && !Set_.labels.empty();
  ButtonPreview->setEnabled(printable);
  ButtonPrint->setEnabled(printable);
  ButtonPdf->setEnabled(printable);
}

void TFormLabels::Paint(QPrinter* printer) {
  if (!Painter_) return;
  QPainter painter(printer);
  Painter_->Paint(painter, *printer, Set_.labels, SpinStart->value() - 1);
}

void TFormLabels::ButtonPreviewClick() {
  QPrinter printer(QPrinter::HighResolution);
  labels::PreparePrinter(printer);
  CurrentDialogs().PreviewPrint(this, printer, [this](QPrinter* p) {
    labels::PreparePrinter(*p);
    Paint(p);
  });
}

void TFormLabels::ButtonPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  labels::PreparePrinter(printer);
  if (!CurrentDialogs().ChoosePrinter(this, printer)) return;
  // The sheets are A4 whatever paper the dialog offered.
  labels::PreparePrinter(printer);
  Paint(&printer);
  if (printer.printerState() == QPrinter::Error)
    CurrentDialogs().ShowMessage(this, QStringLiteral("印刷できませんでした"));
}

void TFormLabels::ButtonPdfClick() {
  const QFileInfo list(ListPath_);
  TFileDialogState state;
  state.Directory = !PdfFolder_.isEmpty() && QFileInfo(PdfFolder_).isDir() ? PdfFolder_ : list.absolutePath();
  state.FileName = list.completeBaseName() + QStringLiteral("_ラベル.pdf");
  const std::optional<TFileChoice> choice = CurrentDialogs().SaveFile(this, {QStringLiteral("PDF (*.pdf)")}, state);
  if (!choice) return;
  QString path = choice->File;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  PdfFolder_ = QFileInfo(path).absolutePath();
  try {
    const TWaitCursor wait;
    labels::WriteLabelPdf(path, *Painter_, Set_.labels, SpinStart->value() - 1);
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, QStringLiteral("PDFを保存できませんでした\n") + JapaneseErrorText(e));
  }
}

void TFormLabels::done(int result) {
  WriteSettings();
  QDialog::done(result);
}

void TFormLabels::ReadSettings() {
  const TIniFile ini(IniPath_);
  const QString sheet = FromCp932(ini.ReadString(kSection, "LabelSheet", "24"));
  const int standard = ComboSheet->findData(sheet);
  if (standard >= 0) {
    ComboSheet->setCurrentIndex(standard);
  } else {
    ComboSheet->setCurrentIndex(ComboSheet->count() - 1);
    EditSheet->setText(sheet);
  }
  const QString name = FromCp932(ini.ReadString(kSection, "LabelName", ""));
  if (!name.isEmpty() && ComboName->findText(name) >= 0) ComboName->setCurrentIndex(ComboName->findText(name));
  ComboHonorific->setCurrentIndex(std::clamp(ini.ReadInteger(kSection, "LabelHonorific", 0), 0, 2));
  const QString address = FromCp932(ini.ReadString(kSection, "LabelAddress", ""));
  if (!address.isEmpty() && ComboAddress->findText(address) >= 0)
    ComboAddress->setCurrentIndex(ComboAddress->findText(address));
  SpinStart->setRange(1, 1000);
  SpinStart->setValue(std::max(1, ini.ReadInteger(kSection, "LabelStart", 1)));
  CheckUnchecked->setChecked(ini.ReadBool(kSection, "LabelUnchecked", false));
  PdfFolder_ = FromCp932(ini.ReadString(kSection, "LabelFolder", ""));
}

void TFormLabels::WriteSettings() {
  try {
    if (PrepareSettingsDir_) PrepareSettingsDir_();
    TIniFile ini(IniPath_);
    const QString sheet =
        ComboSheet->currentText() == kOtherSheet ? EditSheet->text().trimmed() : ComboSheet->currentData().toString();
    if (FitsSettings(sheet)) ini.WriteString(kSection, "LabelSheet", ToCp932(sheet));
    // Columns by their names: the next list may order them otherwise.
    const QString name = ComboName->currentIndex() > 0 ? ComboName->currentText() : QString();
    if (FitsSettings(name)) ini.WriteString(kSection, "LabelName", ToCp932(name));
    ini.WriteInteger(kSection, "LabelHonorific", ComboHonorific->currentIndex());
    const QString address = ComboAddress->currentIndex() > 0 ? ComboAddress->currentText() : QString();
    if (FitsSettings(address)) ini.WriteString(kSection, "LabelAddress", ToCp932(address));
    ini.WriteInteger(kSection, "LabelStart", SpinStart->value());
    ini.WriteBool(kSection, "LabelUnchecked", CheckUnchecked->isChecked());
    if (!PdfFolder_.isEmpty() && FitsSettings(PdfFolder_))
      ini.WriteString(kSection, "LabelFolder", ToCp932(PdfFolder_));
    ini.UpdateFile();
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, QStringLiteral("設定ファイルを保存できませんでした\n") + JapaneseErrorText(e));
  }
}

}  // namespace brevanto::ui
