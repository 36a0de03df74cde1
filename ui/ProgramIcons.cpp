#include "ui/ProgramIcons.h"

#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <initializer_list>

#include "ui/DeferredIcon.h"

namespace brevanto::ui {

namespace {

// The files are read the first time the icon is drawn: a window needs none
// of them to appear (under X11 they are read when the window is mapped, on
// the offscreen platform never). They are known to be PNG, so they are read
// as PNG: QIcon::addFile would find their format by asking every image
// plug-in, which loads them all.
QIcon IconOfSizes(const char* name, std::initializer_list<int> sizes) {
  QList<QSize> squares;
  for (int size : sizes) squares.append(QSize(size, size));
  const QString file = QLatin1String(name);
  return DeferredIcon(
      [file, squares] {
        QIcon icon;
        for (const QSize& size : squares) {
          QImageReader reader(QStringLiteral(":/icons/%1x%1/%2.png").arg(size.width()).arg(file), "png");
          reader.setAutoDetectImageFormat(false);
          const QImage image = reader.read();
          if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
      },
      squares);
}

}  // namespace

QIcon MainWindowIcon() { return IconOfSizes("brevanto", {16, 24, 32, 48, 64, 128, 256}); }

QIcon ImportDialogIcon() { return IconOfSizes("brevanto-import", {16, 32, 48, 64}); }

}  // namespace brevanto::ui
