// A sheet of labels: A4 paper cut into columns x rows labels of one size,
// with margins and gaps in millimetres. The four layouts sold most widely
// come by their count of labels (12, 18, 21, 24); any other is given by its
// numbers ("3x8,70x33.9,0,12.9" or with gaps "2x6,86.4x42.3,18.6,21.6,0,0").
#pragma once

#include <string>
#include <vector>

namespace brevanto::labels {

struct TLabelSheet {
  int columns = 0, rows = 0;
  double labelWidth = 0, labelHeight = 0;  // mm
  double leftMargin = 0, topMargin = 0;    // from the paper's edge to the first label, mm
  double columnGap = 0, rowGap = 0;        // between labels, mm
  std::string name;                        // "24" for a standard sheet, else the numbers as given

  int PerSheet() const { return columns * rows; }
  // The label at `position` (from 0, row by row) as x, y of its top left corner.
  double LabelX(int position) const { return leftMargin + (position % columns) * (labelWidth + columnGap); }
  double LabelY(int position) const { return topMargin + (position / columns) * (labelHeight + rowGap); }
  // "24面 (3 x 8, 70 x 33.9 mm)"
  std::string Describe() const;
};

constexpr double kA4Width = 210, kA4Height = 297;

// The standard sheets, in the order offered.
const std::vector<TLabelSheet>& StandardSheets();

// A standard sheet by its count ("24") or a sheet given by its numbers:
// "COLUMNSxROWS,WIDTHxHEIGHT,LEFT,TOP[,COLUMNGAP,ROWGAP]" in millimetres.
// Throws std::invalid_argument with an English message for a form it cannot
// read, or a sheet whose labels do not lie on A4 paper.
TLabelSheet ParseSheet(const std::string& text);

}  // namespace brevanto::labels
