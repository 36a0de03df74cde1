// TFormMain: the way into the list window, by the 機能 menu or by dropping
// a list on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ui/frmMain.h"
#include "ui/list/frmList.h"

namespace {

// The one local file of a drop, when it is a list the window reads.
QString DroppedList(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return QString();
  const QString path = url.toLocalFile();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != QLatin1String("csv") && suffix != QLatin1String("tsv") && suffix != QLatin1String("xlsx") &&
      suffix != QLatin1String("ods"))
    return QString();
  return path;
}

}  // namespace

void TFormMain::MenuFListClick() { ShowListWindow(QString()); }

void TFormMain::ShowListWindow(const QString& path) {
  if (!FormList) {
    // A window of its own, not a child drawn inside this one; it is made
    // on first use and kept, so a second use finds the list still open.
    FormList = new brevanto::ui::TFormList(Layout_.DataDir(), IniPath, [this] { Layout_.PrepareSettingsDir(); }, this);
    FormList->setFont(font());
  }
  FormList->show();
  FormList->raise();
  FormList->activateWindow();
  if (!path.isEmpty()) FormList->OpenPath(path);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedList(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
  const QString path = DroppedList(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  ShowListWindow(path);
}
