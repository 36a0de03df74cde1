// TFormMain's import command and Help menu.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <exception>
#include <functional>
#include <string>

#include "postal/Kadrel.h"
#include "ui/ErrorText.h"
#include "ui/ProgramInfo.h"
#include "ui/WaitCursor.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmImpt.h"
#include "ui/frmMain.h"

using brevanto::ui::CurrentDialogs;

namespace {

// How long a running import works between two turns of the event loop: short
// enough that the window repaints and answers at once, long enough that the
// import loses next to nothing (it offers a turn once per input line).
constexpr qint64 kPumpIntervalMs = 20;

// The import's hook: a turn of the event loop at most every kPumpIntervalMs.
std::function<void()> ThrottledPump() {
  return [timer = QElapsedTimer()]() mutable {
    if (timer.isValid() && timer.elapsed() < kPumpIntervalMs) return;
    QCoreApplication::processEvents();
    timer.start();
  };
}

// Holds the window still while an import runs, and lets it go again on
// every way out, an error included: the store must outlive Import, so
// nothing may start a second import, search, reload or close the window
// while the import lets events through.
class TImportGuard {
 public:
  TImportGuard(TFormMain& form, const std::function<void()>& pump)
      : form_(form),
        menuBar_(form.menuBar()),
        central_(form.centralWidget()),
        menuBarWasEnabled_(menuBar_->isEnabled()),
        centralWasEnabled_(central_->isEnabled()),
        focus_(form.focusWidget()) {
    form_.ImportRunning = true;
    menuBar_->setEnabled(false);
    central_->setEnabled(false);
    if (form_.qvKadrel) form_.qvKadrel->PumpMessages = pump;
  }
  ~TImportGuard() {
    if (form_.qvKadrel) form_.qvKadrel->PumpMessages = nullptr;
    central_->setEnabled(centralWasEnabled_);
    menuBar_->setEnabled(menuBarWasEnabled_);
    // Disabling the controls took the keyboard focus away from them.
    if (focus_) focus_->setFocus();
    form_.ImportRunning = false;
  }
  TImportGuard(const TImportGuard&) = delete;
  TImportGuard& operator=(const TImportGuard&) = delete;

 private:
  TFormMain& form_;
  QWidget* menuBar_;
  QWidget* central_;
  bool menuBarWasEnabled_;
  bool centralWasEnabled_;
  QPointer<QWidget> focus_;
};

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

void TFormMain::MenuFImportClick() {
  // The dialog is modal and the menu is disabled during an import, but a
  // command can still arrive through the event loop while one runs.
  if (ImportRunning) return;
  if (FormImport == nullptr) FormImport = new TFormImport(this);

  FormImport->move(pos() + QPoint(100, 100));
  if (FormImport->exec() != QDialog::Accepted) return;

  brevanto::LoadStatus result = brevanto::LoadStatus::None;
  try {
    const std::function<void()> pump = ThrottledPump();
    TImportGuard guard(*this, pump);
    brevanto::ui::TWaitCursor wait;
    const std::string area = FileSystemPath(FormImport->AreaFileName);
    const std::string org = FileSystemPath(FormImport->OrgFileName);
    // An installed program imports into the person's folder, not the
    // installed one it may have loaded; without a store the data files
    // could not be loaded, and new ones mend them.
    Layout_.PrepareImportDir();
    const std::string into = Layout_.ImportDir();
    result = qvKadrel && qvKadrel->DataDir() == into ? qvKadrel->Import(area, org)
                                                     : brevanto::TqvKadrel::ImportInto(into, area, org, pump);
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
