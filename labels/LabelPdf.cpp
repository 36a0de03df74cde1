// Writing label sheets as PDF.
#include "labels/LabelPdf.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

namespace brevanto::labels {

void WriteLabelPdf(const QString& path, const TLabelPainter& labelPainter, const std::vector<TLabel>& labels,
                   int start) {
  auto fail = [&](const QString& why) { throw TLabelPdfError(path, why); };
  // Written beside the file and renamed over it once complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  {
    QPdfWriter writer(&file);
    PrepareWriter(writer);
    writer.setTitle(QStringLiteral("宛名ラベル"));
    QPainter painter;
    if (!painter.begin(&writer)) fail(QStringLiteral("PDF"));
    labelPainter.Paint(painter, writer, labels, start);
    painter.end();
  }
  if (file.error() != QFileDevice::NoError) fail(file.errorString());
  if (!file.commit()) fail(file.errorString());
}

}  // namespace brevanto::labels
