// An address in two lines at most, folded where a person would fold it and
// never cut: before the building, else before the block numbers, else after
// the municipality; only when none of those fits, at the last place where
// the first line is full, never inside a number or a Latin word. The font
// shrinks within its limits first; what does not fit even then is narrowed
// (`stretch` below 1) rather than cut.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace brevanto::labels {

struct TFoldedAddress {
  QString first, second;  // second empty for one line
  double point = 0;
  double stretch = 1;  // the horizontal scale the lines are drawn with
};

// The width in mm of `text` at `point`.
using TTextWidth = std::function<double(const QString& text, double point)>;

TFoldedAddress FoldAddress(const QString& address, double width, double maxPoint, double minPoint,
                           const TTextWidth& measure);

// The places to fold at, the best first (positions in `address`; the
// blank at a position is dropped). Without the last resort.
std::vector<int> PreferredFolds(const QString& address);

// The end of the prefecture and municipality in `address` (東京都千代田区,
// 北海道札幌市中央区, 長野県北佐久郡軽井沢町), 0 when not found.
int MunicipalityEnd(const QString& address);

}  // namespace brevanto::labels
