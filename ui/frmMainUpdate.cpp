// TFormMain's 郵便番号データの更新: the postal service's current files fetched
// and imported on a worker thread (TUpdateRun), the progress and 中止 in the
// status bar, the red date offering it, and the check at start.
#include <QAction>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <exception>
#include <memory>

#include "ui/DataDateWords.h"
#include "ui/ErrorText.h"
#include "ui/UpdateRun.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"
#include "update/UpdateError.h"

using brevanto::ui::CurrentDialogs;
using brevanto::ui::TUpdateRun;

namespace {

constexpr int kUpdateProgressIntervalMs = 100;

QString Megabytes(unsigned long long bytes) { return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1); }

}  // namespace

brevanto::TUpdateSource TFormMain::UpdateSource() const {
  brevanto::TUpdateSource source;
  if (!UpdateAreaUrl.empty()) source.AreaUrl = UpdateAreaUrl;
  if (!UpdateOrgUrl.empty()) source.OrgUrl = UpdateOrgUrl;
  return source;
}

void TFormMain::ShowRunIndicator(bool cancelable) {
  CreateImportIndicator();
  if (!ButtonUpdateCancel) {
    ButtonUpdateCancel = new QPushButton(QStringLiteral("中止"), statusBar());
    ButtonUpdateCancel->setObjectName(QStringLiteral("ButtonUpdateCancel"));
    connect(ButtonUpdateCancel, &QPushButton::clicked, this, &TFormMain::ButtonUpdateCancelClick);
    statusBar()->addPermanentWidget(ButtonUpdateCancel);
  }
  ButtonUpdateCancel->setVisible(cancelable);
  ButtonUpdateCancel->setEnabled(cancelable);
  if (auto* busy = statusBar()->findChild<QProgressBar*>(QStringLiteral("ImportBusy"))) {
    busy->setRange(0, 10);
    busy->show();
  }
  statusBar()->show();
}

void TFormMain::MenuFUpdateClick() {
  if (ImportRunning()) return;
  StopUpdateCheck();
  std::string into;
  try {
    // Installed, the person's data folder is updated, never the installed one.
    Layout_.PrepareImportDir();
    into = Layout_.ImportDir();
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, brevanto::ui::JapaneseErrorText(e));
    return;
  }
  // The store is left alone: searches go on over the records loaded before.
  MenuFImport->setEnabled(false);
  MenuFUpdate->setEnabled(false);
  ShowRunIndicator(true);
  UpdateRun_ = new TUpdateRun(TUpdateRun::Kind::Update, into, UpdateSource(), brevanto::DefaultFetchLimits(), this);
  connect(UpdateRun_, &TUpdateRun::Finished, this, &TFormMain::UpdateFinished);
  auto* ticker = new QTimer(UpdateRun_);
  connect(ticker, &QTimer::timeout, this, &TFormMain::ShowUpdateProgress);
  ticker->start(kUpdateProgressIntervalMs);
  ShowUpdateProgress();
}

void TFormMain::ShowUpdateProgress() {
  if (!UpdateRun_) return;
  auto* busy = statusBar()->findChild<QProgressBar*>(QStringLiteral("ImportBusy"));
  const brevanto::UpdateStep step = UpdateRun_->Step();
  if (step == brevanto::UpdateStep::Import) {
    // The import cannot stop half way; it is quick.
    ButtonUpdateCancel->setEnabled(false);
    LabelImportProgress->setText(
        QStringLiteral("郵便番号データを取り込んでいます…（%1行）").arg(UpdateRun_->ImportSteps()));
    if (busy) {
      busy->setRange(0, 10);
      busy->setValue((busy->value() + 1) % 11);
    }
    return;
  }
  const QString which = step == brevanto::UpdateStep::FetchArea ? QStringLiteral("地域") : QStringLiteral("事業所");
  const unsigned long long done = UpdateRun_->Done(), total = UpdateRun_->Total();
  LabelImportProgress->setText(
      QStringLiteral("郵便番号データをダウンロードしています…（%1 %2 MB%3）")
          .arg(which, Megabytes(done), total > 0 ? QStringLiteral(" / ") + Megabytes(total) : QString()));
  if (!busy) return;
  if (total > 0) {
    busy->setRange(0, 1000);
    busy->setValue(static_cast<int>(done * 1000 / total));
  } else {
    busy->setRange(0, 10);
    busy->setValue((busy->value() + 1) % 11);
  }
}

void TFormMain::ButtonUpdateCancelClick() {
  if (UpdateRun_) UpdateRun_->Cancel();
  ButtonUpdateCancel->setEnabled(false);
}

void TFormMain::UpdateFinished() {
  std::unique_ptr<TUpdateRun> run(UpdateRun_);
  UpdateRun_ = nullptr;
  statusBar()->hide();
  MenuFImport->setEnabled(true);
  MenuFUpdate->setEnabled(true);
  if (CloseWhenImported_) {
    close();
    return;
  }
  brevanto::TUpdateOutcome outcome;
  try {
    outcome = run->Outcome();
  } catch (const brevanto::TUpdateError& e) {
    // One sentence, the same brevanto-cli writes.
    CurrentDialogs().ShowMessage(this, QString::fromUtf8(e.what()));
    // A data file that could not be written may follow one that was: what
    // is on disk now is loaded.
    if (e.Kind() == brevanto::UpdateErrorKind::DataFile) {
      ClearListBoxMain();
      ReloadData();
    }
    return;
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, brevanto::ui::JapaneseErrorText(e));
    // A set imported before the other failed is loaded.
    ClearListBoxMain();
    ReloadData();
    return;
  }
  const QString dates = brevanto::ui::DataDateWords(true, QString::fromStdString(outcome.AreaDate), true,
                                                    QString::fromStdString(outcome.OrgDate));
  if (outcome.Current()) {
    CurrentDialogs().ShowMessage(this,
                                 QStringLiteral("郵便番号データは最新です（データ ") + dates + QStringLiteral("）。"));
    return;
  }
  // An http:// address in the settings is the person's choice; what came
  // over it is said to have come unencrypted.
  const brevanto::TUpdateSource source = UpdateSource();
  const auto plain = [](const std::string& url) { return url.compare(0, 7, "http://") == 0; };
  const bool unencrypted =
      (outcome.AreaFetched && plain(source.AreaUrl)) || (outcome.OrgFetched && plain(source.OrgUrl));
  CurrentDialogs().ShowMessage(
      this, QStringLiteral("郵便番号データを更新しました（データ ") + dates + QStringLiteral("）。") +
                (unencrypted ? QStringLiteral("暗号化されない http のアドレスから取得しました。") : QString()) +
                QStringLiteral("続いて再読み込みを実施します"));
  ClearListBoxMain();
  ReloadData();
}

void TFormMain::StartUpdateCheck() {
  // Off unless the person turned it on; at most once a day; it downloads
  // nothing and only says so.
  if (!MenuFUpdateCheck->isChecked()) return;
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  if (LastUpdateCheck == today.toStdString()) return;
  LastUpdateCheck = today.toStdString();
  UpdateCheckRun_ = new TUpdateRun(TUpdateRun::Kind::CheckOnly, Layout_.DataDir(), UpdateSource(),
                                   brevanto::DefaultFetchLimits(), this);
  connect(UpdateCheckRun_, &TUpdateRun::Finished, this, &TFormMain::UpdateCheckFinished);
}

void TFormMain::StopUpdateCheck() {
  delete UpdateCheckRun_;  // stops its request and waits
  UpdateCheckRun_ = nullptr;
}

void TFormMain::UpdateCheckFinished() {
  std::unique_ptr<TUpdateRun> run(UpdateCheckRun_);
  UpdateCheckRun_ = nullptr;
  bool newer = false;
  try {
    newer = run->NewerPublished();
  } catch (const std::exception&) {
    // No network at start is no news: the check is a courtesy.
    return;
  }
  if (!newer || ImportRunning()) return;
  ShowRunIndicator(false);
  if (auto* busy = statusBar()->findChild<QProgressBar*>(QStringLiteral("ImportBusy"))) busy->hide();
  LabelImportProgress->setText(
      QStringLiteral("新しい郵便番号データが公開されています。機能 → 郵便番号データの更新 で取り込めます。"));
}

void TFormMain::MenuFUpdateCheckClick() {
  // Turned on, it checks now rather than at the next start.
  if (MenuFUpdateCheck->isChecked() && !UpdateCheckRun_ && !ImportRunning()) StartUpdateCheck();
}

bool TFormMain::DataDateClicked(QObject* watched, QEvent* event) {
  if (watched != LabelDataDate || event->type() != QEvent::MouseButtonRelease || !DataDateOld_) return false;
  MenuFUpdateClick();
  return true;
}
