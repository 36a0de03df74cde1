// Label sheets written as a PDF file, with the Japanese face embedded. The
// file appears whole or not at all (tables/SafeOutput.h: a temporary file
// beside it, renamed over it when complete; only ever a regular file).
#pragma once

#include <QString>
#include <vector>

#include "labels/LabelContent.h"
#include "labels/LabelPainter.h"

namespace brevanto::tables {
class SafeOutput;
}

namespace brevanto::labels {

// Draws the labels as PDF into `output`, which the caller commits (a
// program that removes the temporary file should a signal end it makes the
// output itself). Throws StoreError naming the file when it cannot be
// written.
void WriteLabelPdf(tables::SafeOutput& output, const TLabelPainter& painter, const std::vector<TLabel>& labels,
                   int start);
// The same into the file at `path`, put in place once complete. Throws
// StoreError (a target that is not a regular file, a folder that is not
// there, a full disk).
void WriteLabelPdf(const QString& path, const TLabelPainter& painter, const std::vector<TLabel>& labels, int start);

}  // namespace brevanto::labels
