// TFormMain: the date of the loaded postal data, shown at the right end of
// the menu bar (where no designed control sits) and in the version box.
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QMenuBar>
#include <algorithm>

#include "postal/Kadrel.h"
#include "ui/DataDateWords.h"
#include "ui/frmMain.h"

namespace brevanto::ui {

// An empty or unparsable date is never old. A date of 2024-01-15 is old from 2024-04-16 on, since
// addMonths gives 2024-04-15, which is earlier than that day.
bool MayBeOutOfDate(const QString& date, const QDate& today) {
  const QDate d = QDate::fromString(date, Qt::ISODate);
  return d.isValid() && d.addMonths(3) < today;
}

// Different dates for two loaded sets are named separately; equal dates give one. A missing date
// reads 日付不明, and no loaded set gives an empty string.
QString DataDateWords(bool areaLoaded, const QString& area, bool orgLoaded, const QString& org) {
  auto word = [](const QString& d) { return d.isEmpty() ? QStringLiteral("日付不明") : d; };
  if (areaLoaded && orgLoaded && area != org)
    return QStringLiteral("地域 ") + word(area) + QStringLiteral("・事業所 ") + word(org);
  if (areaLoaded) return word(area);
  if (orgLoaded) return word(org);
  return QString();
}

QString DataDateShort(bool areaLoaded, const QString& area, bool orgLoaded, const QString& org) {
  // One loaded set without a date makes the whole short text 日付不明.
  if ((areaLoaded && area.isEmpty()) || (orgLoaded && org.isEmpty())) return QStringLiteral("日付不明");
  // For 2024-03-31 and 2024-04-30 the earlier, 2024-03-31, is shown.
  if (areaLoaded && orgLoaded) return std::min(area, org);  // ISO dates order as text
  if (areaLoaded) return area;
  if (orgLoaded) return org;
  return QString();
}

}  // namespace brevanto::ui

namespace {

// The sets that the check boxes offer are the loaded ones.
struct LoadedDates {
  bool area = false, org = false;
  QString areaDate, orgDate;
};

// Without a store both flags stay false, so the text built from the result is empty. The flags
// come from the check boxes, which ReloadData enables from the load status.
LoadedDates Dates(const brevanto::TqvKadrel* store, bool area, bool org) {
  LoadedDates d;
  if (!store) return d;
  d.area = area;
  d.org = org;
  d.areaDate = QString::fromStdString(store->AreaDate());
  d.orgDate = QString::fromStdString(store->OrgDate());
  return d;
}

}  // namespace

QString TFormMain::DataDateText() const {
  const LoadedDates d = Dates(qvKadrel.get(), CheckArea->isEnabled(), CheckOrganization->isEnabled());
  return brevanto::ui::DataDateWords(d.area, d.areaDate, d.org, d.orgDate);
}

void TFormMain::ShowDataDate() {
  // The label is made on the first call only; later calls just refresh it.
  if (!LabelDataDate) {
    LabelDataDate = new QLabel(menuBar());
    LabelDataDate->setObjectName(QStringLiteral("LabelDataDate"));
    LabelDataDate->setContentsMargins(4, 0, 6, 0);
    menuBar()->setCornerWidget(LabelDataDate, Qt::TopRightCorner);
    // A click on the red date starts the update (DataDateClicked).
    LabelDataDate->installEventFilter(this);
  }
  const LoadedDates d = Dates(qvKadrel.get(), CheckArea->isEnabled(), CheckOrganization->isEnabled());
  const QString words = brevanto::ui::DataDateShort(d.area, d.areaDate, d.org, d.orgDate);
  const QDate today = QDate::currentDate();
  // Each set is tested by its own date, so a set without a date never counts as old.
  const bool old = (d.area && brevanto::ui::MayBeOutOfDate(d.areaDate, today)) ||
                   (d.org && brevanto::ui::MayBeOutOfDate(d.orgDate, today));
  // The label is clickable only when it shows text and that text is old.
  DataDateOld_ = old && !words.isEmpty();
  LabelDataDate->setCursor(DataDateOld_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (words.isEmpty()) {
    LabelDataDate->clear();
    LabelDataDate->setToolTip(QString());
    LabelDataDate->setStyleSheet(QString());
  } else {
    LabelDataDate->setText(QStringLiteral("データ ") + words + (old ? QStringLiteral("（古い可能性）") : QString()));
    LabelDataDate->setStyleSheet(old ? QStringLiteral("color: #b00000;") : QString());
    LabelDataDate->setToolTip(
        QStringLiteral("読み込んでいる郵便番号データの日付：") +
        brevanto::ui::DataDateWords(d.area, d.areaDate, d.org, d.orgDate) +
        (old ? QStringLiteral("\n3か月より前のデータです。ここをクリックするか、機能 → 郵便番号データの更新 で"
                              "日本郵便の最新のデータを取り込めます。")
             : QString()));
  }
  // The menu bar is resized so the corner label fits its new text.
  menuBar()->adjustSize();
}
