// Draws label sheets, once for every device: the PDF writer, the print
// preview and the printer. Each label, from its top: 〒 and the code, the
// address in two lines at most, the name, and under it the customer
// barcode at the postal service's size with 2 mm clear on every side. The
// sizes are worked out once per sheet; a label with no room for the bars at
// 8 point gets none (BarsFit).
#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "labels/BarcodeSize.h"
#include "labels/LabelContent.h"
#include "labels/LabelSheet.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QPdfWriter;

namespace brevanto::labels {

// The Japanese face the labels are drawn with (fonts-noto-cjk).
QString LabelFontFamily();

// Sets up `writer` (A4, no margins, the labels' resolution): the sheet's
// coordinates are the paper's.
void PrepareWriter(QPdfWriter& writer);
void PreparePrinter(QPrinter& printer);

class TLabelPainter {
 public:
  explicit TLabelPainter(const TLabelSheet& sheet);

  const TLabelSheet& Sheet() const { return sheet_; }
  // Whether the labels have room for the bars at 8 point or more, and
  // the point size they are drawn at.
  bool BarsFit() const { return bars_.point > 0; }
  double BarPoint() const { return bars_.point; }
  // The pages `count` labels take from position `start` (from 0) of the
  // first sheet.
  int Pages(size_t count, int start) const;

  // Draws the labels on `device`, a new page for each sheet after the
  // first; `painter` is open on it. `start` is the first position used on
  // the first sheet (from 0).
  void Paint(QPainter& painter, QPagedPaintDevice& device, const std::vector<TLabel>& labels, int start) const;
  // One label with its top left corner at x, y (mm).
  void PaintLabel(QPainter& painter, double x, double y, const TLabel& label) const;

 private:
  TLabelSheet sheet_;
  TBarSize bars_{0};
  double padX_ = 0, padTop_ = 0;
  double codePoint_ = 0, addressPoint_ = 0, namePoint_ = 0;
  double addressTop_ = 0, nameTop_ = 0;  // mm from the label's top
  double barsTop_ = 0;
  QFont font_;
};

}  // namespace brevanto::labels
