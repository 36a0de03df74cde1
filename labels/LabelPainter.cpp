// Drawing label sheets.
#include "labels/LabelPainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "labels/AddressFold.h"

namespace brevanto::labels {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kLineSpacing = 1.25;
// The text's sizes on a label with room for them, in points.
constexpr double kCodePoint = 9, kAddressPoint = 10, kNamePoint = 12;
// Below this share of them the bars give their room to the text.
constexpr double kSmallestShare = 0.75;
// A large label's text grows a little, no more: the label is read at arm's
// length, and a long address keeps its two lines.
constexpr double kLargestShare = 1.2;
// How far the address and the name may shrink on a long one.
constexpr double kShrink = 0.7;
constexpr double kGapAfterCode = 0.8, kGapBeforeName = 1.2;  // mm

// Device units per millimetre, for the painter's device.
double Scale(const QPainter& painter) { return painter.device()->logicalDpiX() / 25.4; }

QFont FontAt(const QFont& base, double point) {
  QFont f(base);
  f.setPointSizeF(point);
  return f;
}

}  // namespace

QString LabelFontFamily() { return QStringLiteral("Noto Sans CJK JP"); }

void PrepareWriter(QPdfWriter& writer) {
  writer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  writer.setResolution(1200);
  writer.setCreator(QStringLiteral("Brevanto"));
}

void PreparePrinter(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

TLabelPainter::TLabelPainter(const TLabelSheet& sheet) : sheet_(sheet) {
  font_ = QFont(LabelFontFamily());
  font_.setStyleHint(QFont::SansSerif);
  font_.setHintingPreference(QFont::PreferNoHinting);
  // Each character its own glyph: shaped, a Latin run (B604) takes glyphs
  // that the PDF's text layer cannot map back to characters.
  font_.setStyleStrategy(QFont::PreferNoShaping);
  const double w = sheet.labelWidth, h = sheet.labelHeight;
  padX_ = std::clamp(w * 0.06, 2.5, 5.0);
  padTop_ = std::clamp(h * 0.07, 2.0, 4.0);
  const double text =
      (kCodePoint + 2 * kAddressPoint + kNamePoint) * kMmPerPoint * kLineSpacing + kGapAfterCode + kGapBeforeName;
  double share = 1;
  bars_.point = BarPointFor(w);
  if (bars_.point > 0) {
    const double room = h - padTop_ - (kBarClear + bars_.Long() + kBarClear);
    share = std::min(kLargestShare, room / text);
    if (share < kSmallestShare) bars_.point = 0;  // too low a label for the bars and the text
  }
  if (bars_.point == 0) share = std::min(kLargestShare, (h - 2 * padTop_) / text);
  share = std::max(share, 0.3);
  codePoint_ = kCodePoint * share;
  addressPoint_ = kAddressPoint * share;
  namePoint_ = kNamePoint * share;
  addressTop_ = padTop_ + codePoint_ * kMmPerPoint * kLineSpacing + kGapAfterCode * share;
  nameTop_ = addressTop_ + 2 * addressPoint_ * kMmPerPoint * kLineSpacing + kGapBeforeName * share;
  barsTop_ = h - kBarClear - bars_.Long();
}

int TLabelPainter::Pages(size_t count, int start) const {
  if (count == 0) return 0;
  const size_t last = static_cast<size_t>(start) + count - 1;
  return static_cast<int>(last / static_cast<size_t>(sheet_.PerSheet())) + 1;
}

void TLabelPainter::Paint(QPainter& painter, QPagedPaintDevice& device, const std::vector<TLabel>& labels,
                          int start) const {
  const int per = sheet_.PerSheet();
  int position = std::clamp(start, 0, per - 1);
  for (const TLabel& label : labels) {
    if (position == per) {
      position = 0;
      device.newPage();
    }
    PaintLabel(painter, sheet_.LabelX(position), sheet_.LabelY(position), label);
    ++position;
  }
}

void TLabelPainter::PaintLabel(QPainter& painter, double x, double y, const TLabel& label) const {
  const double k = Scale(painter);
  const double textWidth = sheet_.labelWidth - 2 * padX_;
  auto widthOf = [&](const QString& s, double point) {
    return QFontMetricsF(FontAt(font_, point), painter.device()).horizontalAdvance(s) / k;
  };
  // One line whose top is `top` mm from the label's, narrowed by `stretch`.
  auto line = [&](const QString& s, double point, double left, double top, double stretch = 1) {
    const QFont f = FontAt(font_, point);
    painter.setFont(f);
    const double ascent = QFontMetricsF(f, painter.device()).ascent();
    painter.save();
    painter.translate((x + left) * k, (y + top) * k + ascent);
    painter.scale(stretch, 1);
    painter.drawText(QPointF(0, 0), s);
    painter.restore();
  };
  painter.setPen(Qt::black);
  if (!label.code.isEmpty()) line(QStringLiteral("〒") + label.code, codePoint_, padX_, padTop_);
  const TFoldedAddress address = FoldAddress(label.address, textWidth, addressPoint_, addressPoint_ * kShrink, widthOf);
  line(address.first, address.point, padX_, addressTop_, address.stretch);
  if (!address.second.isEmpty())
    line(address.second, address.point, padX_, addressTop_ + addressPoint_ * kMmPerPoint * kLineSpacing,
         address.stretch);
  if (!label.name.isEmpty()) {
    // The name a little in from the address, shrunk and then narrowed
    // to its line rather than cut.
    const double indent = std::min(3.0, textWidth * 0.05), room = textWidth - indent;
    double point = namePoint_;
    while (point > namePoint_ * kShrink && widthOf(label.name, point) > room) point -= 0.5;
    const double width = widthOf(label.name, point);
    line(label.name, point, padX_ + indent, nameTop_, width > room ? room / width : 1);
  }
  if (BarsFit() && label.bars.size() == static_cast<size_t>(kBarCount)) {
    const double left = x + (sheet_.labelWidth - bars_.Length()) / 2, top = y + barsTop_;
    const double third = bars_.Long() / 3;
    for (int i = 0; i < kBarCount; ++i) {
      double from = 0, to = bars_.Long();  // '1' long
      // Semi-long up (2) and down (3) lack the lower and the upper third;
      // timing (4) is the middle third alone.
      switch (label.bars[static_cast<size_t>(i)]) {
        case '2':
          to = 2 * third;
          break;
        case '3':
          from = third;
          break;
        case '4':
          from = third, to = 2 * third;
          break;
        default:
          break;
      }
      painter.fillRect(QRectF((left + i * bars_.Pitch()) * k, (top + from) * k, bars_.Width() * k, (to - from) * k),
                       Qt::black);
    }
  }
}

}  // namespace brevanto::labels
