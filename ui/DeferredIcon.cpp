/*
 * Wraps a factory in a QIcon whose engine builds the real icon on first need and keeps it in
 * icon_. Painting, measuring and pixmap requests all go through Made(), which runs the factory and
 * then forwards to the built icon. availableSizes and isNull can answer from the listed sizes
 * without building anything. A clone copies the factory, the sizes and any icon that was already
 * built.
 */
#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <optional>
#include <utility>

namespace brevanto::ui {

namespace {

class TDeferredIconEngine final : public QIconEngine {
 public:
  TDeferredIconEngine(std::function<QIcon()> make, QList<QSize> sizes)
      : make_(std::move(make)), sizes_(std::move(sizes)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Made().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    // Only the Normal/Off pictures are covered by the listed sizes, so any other mode or state
    // builds the icon.
    if (!icon_ && !sizes_.isEmpty() && mode == QIcon::Normal && state == QIcon::Off) return sizes_;
    return Made().availableSizes(mode, state);
  }
  // An icon whose sizes are listed has pictures; asking must not read them.
  bool isNull() override { return icon_ || sizes_.isEmpty() ? Made().isNull() : false; }
  QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }

 private:
  TDeferredIconEngine(const TDeferredIconEngine&) = default;

  // make_ runs at most once per engine; clones taken before the first use each run it on their
  // own.
  const QIcon& Made() {
    if (!icon_) icon_ = make_();
    return *icon_;
  }

  std::function<QIcon()> make_;
  QList<QSize> sizes_;
  std::optional<QIcon> icon_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes) {
  return QIcon(new TDeferredIconEngine(std::move(make), std::move(sizes)));
}

}  // namespace brevanto::ui
