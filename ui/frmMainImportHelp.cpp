// TFormMain's import command and Help menu.
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <exception>
#include <memory>
#include <string>

#include "postal/Kadrel.h"
#include "ui/ErrorText.h"
#include "ui/ImportRun.h"
#include "ui/ProgramInfo.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmImpt.h"
#include "ui/frmMain.h"

using brevanto::ui::CurrentDialogs;

namespace {

// How often the window shows how far a running import has come.
constexpr int kProgressIntervalMs = 100;

// What the user is told when an import has returned its result.
QString ImportResultText(brevanto::LoadStatus result) {
  const QString reload = QStringLiteral("。続いて再読み込みを実施します");
  switch (result) {
    case brevanto::LoadStatus::Both:
      return QStringLiteral("郵便番号ファイル KadrelA.txt と 事業所郵便番号ファイル KadrelO.txt を更新しました") +
             reload;
    case brevanto::LoadStatus::OrgOnly:
      return QStringLiteral("事業所郵便番号ファイル KadrelO.txt を更新しました") + reload;
    case brevanto::LoadStatus::AreaOnly:
      return QStringLiteral("郵便番号ファイル KadrelA.txt を更新しました") + reload;
    case brevanto::LoadStatus::None:
      return QStringLiteral("ファイルの更新に失敗しました");
    default:
      return QStringLiteral("内部エラー：%1").arg(brevanto::NumberOf(result));
  }
}

bool DataFileWritten(brevanto::LoadStatus result) {
  using brevanto::LoadStatus;
  return result == LoadStatus::Both || result == LoadStatus::OrgOnly || result == LoadStatus::AreaOnly;
}

// A path as the file system spells it: Linux names files in bytes (UTF-8
// here), so a path typed in the dialog must not be turned into CP932.
std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

bool TFormMain::ImportRunning() const { return ImportRun_ != nullptr || UpdateRun_ != nullptr; }

void TFormMain::MenuFImportClick() {
  // The item is disabled during an import, but the offer to import after a
  // search can still come.
  if (ImportRunning()) return;
  if (FormImport == nullptr) FormImport = new TFormImport(this);

  FormImport->move(pos() + QPoint(100, 100));
  if (FormImport->exec() != QDialog::Accepted) return;

  const std::string area = FileSystemPath(FormImport->AreaFileName);
  const std::string org = FileSystemPath(FormImport->OrgFileName);
  std::string into;
  try {
    // An installed program imports into the person's folder, not the
    // installed one it may have loaded; without a store the data files
    // could not be loaded, and new ones mend them.
    Layout_.PrepareImportDir();
    into = Layout_.ImportDir();
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, brevanto::ui::JapaneseErrorText(e));
    return;
  }
  StartImport(into, area, org);
}

void TFormMain::StartImport(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath) {
  // The store is left alone: searches go on over the records loaded before,
  // and the import writes only files (each one whole, by a rename).
  MenuFImport->setEnabled(false);
  MenuFUpdate->setEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ShowRunIndicator(false);
  ImportRun_ = new brevanto::ui::TImportRun(dataDir, areaCsvPath, orgCsvPath, this);
  connect(ImportRun_, &brevanto::ui::TImportRun::Finished, this, &TFormMain::ImportFinished);
  auto* ticker = new QTimer(ImportRun_);
  connect(ticker, &QTimer::timeout, this, &TFormMain::ShowImportProgress);
  ticker->start(kProgressIntervalMs);
  ShowImportProgress();
  statusBar()->show();
}

void TFormMain::ShowImportProgress() {
  if (!ImportRun_) return;
  LabelImportProgress->setText(
      QStringLiteral("郵便番号ファイルをインポートしています…（%1行）").arg(ImportRun_->Steps()));
  if (auto* busy = statusBar()->findChild<QProgressBar*>(QStringLiteral("ImportBusy")))
    busy->setValue((busy->value() + 1) % (busy->maximum() + 1));
}

void TFormMain::ImportFinished() {
  std::unique_ptr<brevanto::ui::TImportRun> run(ImportRun_);
  ImportRun_ = nullptr;
  statusBar()->hide();
  QGuiApplication::restoreOverrideCursor();
  // Whatever the result, the window is released before it reports.
  MenuFImport->setEnabled(true);
  MenuFUpdate->setEnabled(true);

  if (CloseWhenImported_) {
    // The files are whole; what they hold is loaded at the next start.
    close();
    return;
  }
  brevanto::LoadStatus result = brevanto::LoadStatus::None;
  try {
    result = run->Result();
  } catch (const std::exception& e) {
    // A data file written before the error is loaded by the next reload; the
    // list and the store stay as they are until then.
    CurrentDialogs().ShowMessage(this, brevanto::ui::JapaneseErrorText(e));
    return;
  }
  CurrentDialogs().ShowMessage(this, ImportResultText(result));
  if (!DataFileWritten(result)) return;
  ClearListBoxMain();
  ReloadData();
}

void TFormMain::MenuHelpReadmeClick() {
  // Beside the program file (installed: under share/doc), wherever the
  // program was started from.
  const QString path = QFile::decodeName(QByteArray::fromStdString(Layout_.ReadmePath()));
  if (CurrentDialogs().OpenLocalFile(path)) return;
  // The hint names what every Linux desktop has, a text editor.
  CurrentDialogs().ShowMessage(
      this, path + QStringLiteral("を開けませんでした。\r\nテキストエディタなどで開いてみてください"));
}

void TFormMain::MenuHelpWebClick() {
  const QString address = QString::fromLatin1(brevanto::ui::kWebAddress);
  const QString question = QStringLiteral("作者はWebサイト（") + address +
                           QStringLiteral(
                               "）で，Brevantoの使い方を説明しているかもしれません。\r\n\r\n"
                               "インターネットに接続してそのWebサイトを見ますか？");
  if (!CurrentDialogs().Confirm(this, QStringLiteral("確認"), question)) return;
  if (CurrentDialogs().OpenAddress(address)) return;
  CurrentDialogs().ShowMessage(this, address + QStringLiteral("を開けませんでした"));
}

void TFormMain::MenuHelpVersionClick() {
  const QString date = DataDateText();
  CurrentDialogs().ShowMessage(this,
                               QStringLiteral("Brevanto（ブレバント）\r\n"
                                              "Version " BREVANTO_VERSION "\r\n"
                                              "Copyright (C) 2026 The Brevanto developers") +
                                   (date.isEmpty() ? QString() : QStringLiteral("\r\n\r\n郵便番号データ：") + date));
}
