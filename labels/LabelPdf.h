// Label sheets written as a PDF file, with the Japanese face embedded. The
// file appears whole or not at all.
#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

#include "labels/LabelContent.h"
#include "labels/LabelPainter.h"

namespace brevanto::labels {

// Why a PDF file could not be written: the English message names the file;
// `reason` is the system's (as Qt words it), for a caller that words the
// rest in its own language.
class TLabelPdfError : public std::runtime_error {
 public:
  TLabelPdfError(const QString& path, const QString& why)
      : std::runtime_error(("cannot write \"" + path + "\": " + why).toStdString()), reason(why) {}
  QString reason;
};

// Throws TLabelPdfError when the file cannot be written.
void WriteLabelPdf(const QString& path, const TLabelPainter& painter, const std::vector<TLabel>& labels, int start);

}  // namespace brevanto::labels
