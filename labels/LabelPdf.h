// Label sheets written as a PDF file, with the Japanese face embedded. The
// file appears whole or not at all.
#pragma once

#include <QString>
#include <vector>

#include "labels/LabelContent.h"
#include "labels/LabelPainter.h"

namespace brevanto::labels {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteLabelPdf(const QString& path, const TLabelPainter& painter, const std::vector<TLabel>& labels, int start);

}  // namespace brevanto::labels
