// TFormLabels: "宛名ラベルの印刷", opened by the list window's 印刷(&P)...
// after a fill. The person picks the label sheet (a standard one or its
// numbers), the name column and 様 or 御中, the address column, where to
// start on a partly used sheet and whether the rows 要確認 are printed too;
// the dialog says at once how many labels, which rows are left out and
// which labels get no barcode (all of them, when the sheet's labels are too
// small), then shows the preview, prints, or writes a PDF file. The drawing
// is labels/' (the same as brevanto-cli labels); the preview, the printer
// dialog and the file dialog go through ui/dialogs. Its choices are kept in
// the list window's section of the settings file.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labels/FilledList.h"
#include "labels/LabelBarcode.h"
#include "labels/LabelContent.h"
#include "labels/LabelSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace brevanto {
class TqvKadrel;
}

namespace brevanto::labels {
class TLabelBarcodes;
class TLabelPainter;
}  // namespace brevanto::labels

namespace brevanto::ui {

class TListModel;

class TFormLabels : public QDialog {
  Q_OBJECT

 public:
  // `model` holds the filled list; `store` (may be null: no barcodes) the
  // data it was filled from; `listPath` names the default PDF file.
  TFormLabels(const TListModel& model, std::shared_ptr<const TqvKadrel> store, const QString& listPath,
              std::string iniPath, std::function<void()> prepareSettingsDir, QWidget* parent);
  ~TFormLabels() override;

  // The labels as the controls say now.
  const labels::TLabelSet& Labels() const { return Set_; }

 protected:
  void done(int result) override;

 private:
  void CreateControls();
  void ReadSettings();
  void WriteSettings();
  // Makes the labels again from the controls and says what they are.
  void Rebuild();
  void Paint(QPrinter* printer);
  void ButtonPreviewClick();
  void ButtonPrintClick();
  void ButtonPdfClick();

  const TListModel& Model_;
  std::shared_ptr<const TqvKadrel> Store_;
  QString ListPath_;
  std::string IniPath_;
  std::function<void()> PrepareSettingsDir_;
  std::unique_ptr<labels::TLabelBarcodes> Barcodes_;
  std::unique_ptr<labels::TLabelPainter> Painter_;
  std::vector<labels::TNameColumns> NameChoices_;  // by the name combo's index
  labels::TLabelSet Set_;
  // Each row's barcode for the address column it was made from (-1 for
  // 住所（結果）): made once, not at every change of the sheet.
  std::vector<labels::TBarcodeAnswer> Bars_;
  int BarsColumn_ = -2;
  QString PdfFolder_;

  // Controls; their object names are these names.
  QComboBox* ComboSheet = nullptr;
  QLineEdit* EditSheet = nullptr;
  QComboBox* ComboName = nullptr;
  QComboBox* ComboHonorific = nullptr;
  QComboBox* ComboAddress = nullptr;
  QSpinBox* SpinStart = nullptr;
  QCheckBox* CheckUnchecked = nullptr;
  QLabel* LabelInfo = nullptr;
  QPushButton* ButtonPreview = nullptr;
  QPushButton* ButtonPrint = nullptr;
  QPushButton* ButtonPdf = nullptr;
  QPushButton* ButtonClose = nullptr;
};

}  // namespace brevanto::ui
