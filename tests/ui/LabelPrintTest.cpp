// The list window's 印刷: the labels dialog opened on a filled list, what it
// says before printing (how many labels, the rows 要確認 left out, the labels
// without a barcode, a sheet too small for the bars), Qt's real preview
// drawn offscreen and printed to PDF, the printer dialog's PDF, a PDF saved
// whose bars read back, and the choices kept in the settings file.
//
// BREVANTO_SCREENSHOT=FILE.png, run under Xvfb with QT_QPA_PLATFORM=xcb,
// takes a screenshot of the screen while the preview is shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "files/FileReading.h"
#include "labels/LabelSheet.h"
#include "tests/labels/BarReader.h"
#include "tests/lists/TableText.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/list/frmLabels.h"
#include "ui/list/frmList.h"

using brevanto::ui::TFormLabels;
using brevanto::ui::TFormList;

namespace {

// Runs a tool of poppler or ImageMagick; its standard output.
QByteArray Tool(const QString& program, const QStringList& args, int* status = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (status) *status = p.exitCode();
  return p.readAllStandardOutput();
}

class LabelPrintTest : public TMainWindowFixture {
 protected:
  void SetUp() override {
    WriteArea({"1000000", "東京都千代田区", "1000013", "東京都千代田区霞が関(次のビルを除く)", "3170000",
               "茨城県日立市", "3170055", "茨城県日立市宮田町", "1830000", "東京都府中市", "7260000", "広島県府中市"});
    WriteOrg({"1008307", "東京都千代田区丸の内2丁目2-1", "株式会社テスト商事"});
    Open();
    Table t{{"会員番号", "氏名", "郵便番号", "住所"},
            {"1", "山田 太郎", "100-0013", "東京都千代田区霞が関1丁目3番2号 郵便プラザ503室"},
            {"2", "株式会社架空商事", "", "茨城県日立市宮田町6丁目7-14 ABCビル2F"},
            {"3", "府中 次郎", "", "府中市"},
            {"4", "千代田 三郎", "100-0000", ""}};
    files.Write("名簿.csv", CsvText(t));
    c->MenuFList->trigger();
    list = form->findChild<TFormList*>(QStringLiteral("FormList"));
    ASSERT_TRUE(list);
    platform.FileAnswers.push_back(QString::fromStdString(files.Path("名簿.csv")));
    QSignalSpy opened(list, &TFormList::OpenEnded);
    Click(list->findChild<QPushButton*>(QStringLiteral("ButtonOpen")));
    ASSERT_TRUE(opened.wait(60000));
    QSignalSpy ran(list, &TFormList::RunEnded);
    Click(list->findChild<QPushButton*>(QStringLiteral("ButtonRun")));
    ASSERT_TRUE(ran.wait(60000));
  }
  void TearDown() override {
    list = nullptr;
    TMainWindowFixture::TearDown();
  }

  // The labels dialog as 印刷 opens it.
  TFormLabels* OpenLabels() {
    auto* print = list->findChild<QPushButton*>(QStringLiteral("ButtonPrint"));
    EXPECT_TRUE(print && print->isEnabled());
    Click(print);
    auto* dialog = list->findChild<TFormLabels*>(QStringLiteral("FormLabels"));
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  template <typename T>
  static T* In(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no " << name;
    return found;
  }
  std::string Text(const std::string& pdf) {
    return Tool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QString::fromStdString(pdf), QStringLiteral("-")})
        .toStdString();
  }

  TempDir files;
  TFormList* list = nullptr;
};

TEST_F(LabelPrintTest, SaysWhatWillBePrintedAndPreviewsAndPrintsIt) {
  TFormLabels* dialog = OpenLabels();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("宛名ラベルの印刷"));
  EXPECT_EQ(In<QComboBox>(dialog, "ComboName")->currentText(), QStringLiteral("氏名"));
  EXPECT_EQ(In<QComboBox>(dialog, "ComboSheet")->currentData().toString(), QStringLiteral("24"));
  // 府中市 has two candidates: left out; 100-0000 is a representative code.
  const QString info = In<QLabel>(dialog, "LabelInfo")->text();
  EXPECT_TRUE(info.contains(QStringLiteral("ラベル 3枚"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("要確認の1行は印刷しません"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("バーコード 2枚"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("バーコードなし 1枚（代表の郵便番号"))) << info.toStdString();

  // Qt's own preview, its pages drawn, then printed from it to PDF.
  int pages = -1;
  const char* screenshot = std::getenv("BREVANTO_SCREENSHOT");
  platform.WhilePreviewShown = [&](QWidget* preview) {
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(widget);
    pages = widget->pageCount();
    if (screenshot) {
      QTest::qWait(500);
      Tool(QStringLiteral("import"),
           {QStringLiteral("-window"), QStringLiteral("root"), QString::fromUtf8(screenshot)});
    }
  };
  const std::string previewPdf = files.Path("preview.pdf");
  platform.PreviewPrintsTo = QString::fromStdString(previewPdf);
  Click(In<QPushButton>(dialog, "ButtonPreview"));
  EXPECT_EQ(platform.Previews, 1);
  EXPECT_EQ(pages, 1);
  std::string text = Text(previewPdf);
  EXPECT_NE(text.find("〒100-0013"), std::string::npos) << text;
  EXPECT_NE(text.find("様"), std::string::npos) << text;
  EXPECT_NE(text.find("御中"), std::string::npos) << text;

  // The printer dialog, printing to a PDF file; a cancelled one prints nothing.
  const std::string printed = files.Path("printed.pdf");
  Click(In<QPushButton>(dialog, "ButtonPrint"));
  EXPECT_EQ(platform.PrinterDialogs, 1);
  platform.PrinterAnswers.push_back(QString::fromStdString(printed));
  Click(In<QPushButton>(dialog, "ButtonPrint"));
  EXPECT_NE(Text(printed).find("〒317-0055"), std::string::npos);

  // A PDF saved from the dialog, starting at the 3rd label of a 12 sheet:
  // the first label's bars read back from its place.
  In<QComboBox>(dialog, "ComboSheet")->setCurrentIndex(0);
  In<QSpinBox>(dialog, "SpinStart")->setValue(3);
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("saved")));
  Click(In<QPushButton>(dialog, "ButtonPdf"));
  ASSERT_TRUE(brevanto::FileFound(files.Path("saved.pdf"))) << "the extension .pdf added";
  EXPECT_EQ(platform.SaveDialogs.back().fileName, QStringLiteral("名簿_ラベル.pdf"));
  int status = -1;
  Tool(QStringLiteral("pdftoppm"),
       {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-singlefile"),
        QString::fromStdString(files.Path("saved.pdf")), QString::fromStdString(files.Path("page"))},
       &status);
  ASSERT_EQ(status, 0);
  const bar_reader::Gray page = bar_reader::ReadPgm(files.Path("page.pgm"));
  const brevanto::labels::TLabelSheet sheet = brevanto::labels::ParseSheet("12");
  auto px = [](double mm) { return static_cast<int>(mm * 600 / 25.4); };
  EXPECT_FALSE(bar_reader::FindBars(page, px(sheet.LabelX(0)), px(sheet.LabelY(0)),
                                    px(sheet.LabelX(0) + sheet.labelWidth), px(sheet.LabelY(0) + sheet.labelHeight)));
  const auto bars =
      bar_reader::FindBars(page, px(sheet.LabelX(2)), px(sheet.LabelY(2)), px(sheet.LabelX(2) + sheet.labelWidth),
                           px(sheet.LabelY(2) + sheet.labelHeight));
  ASSERT_TRUE(bars);
  EXPECT_EQ(bar_reader::Decode(bars->bars), "10000131-3-2-503CC4CC4CC4CC4/9");
  EXPECT_TRUE(platform.Messages.isEmpty()) << platform.Messages.join(QLatin1Char('\n')).toStdString();

  // A folder that is not there: said, and nothing written.
  platform.SaveAnswers.push_back(QString::fromStdString(files.Path("no/such/labels.pdf")));
  Click(In<QPushButton>(dialog, "ButtonPdf"));
  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].startsWith(QStringLiteral("PDFを保存できませんでした\n")));
  EXPECT_TRUE(platform.Messages[0].contains(QStringLiteral("labels.pdf"))) << platform.Messages[0].toStdString();
}

TEST_F(LabelPrintTest, ASheetTooSmallForTheBarsIsSaidBeforePrinting) {
  TFormLabels* dialog = OpenLabels();
  ASSERT_TRUE(dialog);
  auto* sheet = In<QComboBox>(dialog, "ComboSheet");
  sheet->setCurrentIndex(sheet->count() - 1);  // その他
  auto* numbers = In<QLineEdit>(dialog, "EditSheet");
  EXPECT_TRUE(numbers->isEnabled());
  numbers->setText(QStringLiteral("3x8,80x33.9,0,0"));
  EXPECT_TRUE(In<QLabel>(dialog, "LabelInfo")->text().contains(QStringLiteral("A4用紙に収まる")));
  EXPECT_FALSE(In<QPushButton>(dialog, "ButtonPrint")->isEnabled());
  numbers->setText(QStringLiteral("4x10,48.5x25.4,8,21.5"));
  const QString info = In<QLabel>(dialog, "LabelInfo")->text();
  EXPECT_TRUE(info.contains(QStringLiteral("小さすぎます（8ポイントで幅67.9mm以上が必要）"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("バーコードなしで印刷します"))) << info.toStdString();
  EXPECT_TRUE(In<QPushButton>(dialog, "ButtonPrint")->isEnabled());
  EXPECT_EQ(dialog->Labels().missing[static_cast<int>(brevanto::labels::TBarcodeMissing::LabelTooSmall)], 3u);
  // The rows 要確認 asked for too: 府中市's likeliest code, without bars.
  In<QCheckBox>(dialog, "CheckUnchecked")->setChecked(true);
  EXPECT_TRUE(In<QLabel>(dialog, "LabelInfo")->text().contains(QStringLiteral("ラベル 4枚")));
}

TEST_F(LabelPrintTest, ChoicesKeptInTheSettingsFile) {
  TFormLabels* dialog = OpenLabels();
  ASSERT_TRUE(dialog);
  auto* sheet = In<QComboBox>(dialog, "ComboSheet");
  sheet->setCurrentIndex(sheet->count() - 1);
  In<QLineEdit>(dialog, "EditSheet")->setText(QStringLiteral("2x5,90x50,12,20,6,4"));
  In<QComboBox>(dialog, "ComboHonorific")->setCurrentIndex(2);
  In<QComboBox>(dialog, "ComboName")->setCurrentText(QStringLiteral("会員番号"));
  In<QSpinBox>(dialog, "SpinStart")->setValue(7);
  Click(In<QPushButton>(dialog, "ButtonClose"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed and gone
  EXPECT_EQ(list->findChild<TFormLabels*>(), nullptr);
  const std::string ini = SettingsBytes();
  for (const char* line : {"LabelSheet=2x5,90x50,12,20,6,4", "LabelHonorific=2", "LabelStart=7"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " not in\n" << ini;
  EXPECT_NE(ini.find(Cp932("LabelName=会員番号")), std::string::npos) << ini;

  dialog = OpenLabels();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(In<QLineEdit>(dialog, "EditSheet")->text(), QStringLiteral("2x5,90x50,12,20,6,4"));
  EXPECT_EQ(In<QComboBox>(dialog, "ComboHonorific")->currentIndex(), 2);
  EXPECT_EQ(In<QComboBox>(dialog, "ComboName")->currentText(), QStringLiteral("会員番号"));
  EXPECT_EQ(In<QSpinBox>(dialog, "SpinStart")->value(), 7);
}

}  // namespace
