#include "ProgramIcons.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QString>
#include <initializer_list>
#include <optional>

namespace brevanto::ui {

namespace {

// An icon of the program's own PNG files, one per size, read the first time
// a picture of it is asked for. QIcon::addFile would read every file at
// once, and finding their format there loads every image plug-in Qt has;
// the window needs neither to appear (under X11 the icon is read when the
// window is mapped, on the offscreen platform never). The files are known to
// be PNG, so they are read as PNG and no plug-in is looked for.
class TBuiltInIconEngine final : public QIconEngine {
 public:
  TBuiltInIconEngine(const char* name, std::initializer_list<int> sizes) : name_(QLatin1String(name)) {
    for (int size : sizes) sizes_.append(QSize(size, size));
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Loaded().pixmap(size, scale, mode, state);
  }
  // The files are the normal pictures of the icon, as addFile would have
  // added them; the other modes and states are drawn from those.
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (!icon_ && mode == QIcon::Normal && state == QIcon::Off) return sizes_;
    return Loaded().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QIconEngine* clone() const override { return new TBuiltInIconEngine(*this); }

 private:
  TBuiltInIconEngine(const TBuiltInIconEngine&) = default;

  const QIcon& Loaded() {
    if (!icon_) {
      icon_.emplace();
      for (const QSize& size : sizes_) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/%2.png").arg(size.width()).arg(name_), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon_->addPixmap(QPixmap::fromImage(image));
      }
    }
    return *icon_;
  }

  QString name_;
  QList<QSize> sizes_;
  std::optional<QIcon> icon_;
};

}  // namespace

QIcon MainWindowIcon() { return QIcon(new TBuiltInIconEngine("brevanto", {16, 24, 32, 48, 64, 128, 256})); }

QIcon ImportDialogIcon() { return QIcon(new TBuiltInIconEngine("brevanto-import", {16, 32, 48, 64})); }

}  // namespace brevanto::ui
