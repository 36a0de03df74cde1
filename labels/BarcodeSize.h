// The customer barcode's size as the postal service sets it: at a point
// size a from 8 to 11.5, bars 0.6a/10 mm wide at a pitch of 1.2a/10 mm, long
// bars 3.6a/10 mm, timing bars 1.2a/10 mm, semi-long bars the long bar
// without its lower or upper third; 2 mm clear on every side.
#pragma once

namespace brevanto::labels {

constexpr double kBarMinPoint = 8, kBarMaxPoint = 11.5, kBarPreferredPoint = 10;
constexpr double kBarClear = 2;  // mm
constexpr int kBarCount = 67;

struct TBarSize {
  double point = kBarPreferredPoint;

  double Width() const { return 0.6 * point / 10; }
  double Pitch() const { return 1.2 * point / 10; }
  double Long() const { return 3.6 * point / 10; }
  double Timing() const { return 1.2 * point / 10; }
  // From the first bar's left edge to the last bar's right edge.
  double Length() const { return (kBarCount - 1) * Pitch() + Width(); }
};

// The narrowest label (mm, to a tenth) with room for the bars at 8 point
// and their clear zone: 67.9.
inline double NarrowestLabelForBars() {
  const double mm = TBarSize{kBarMinPoint}.Length() + 2 * kBarClear;
  return static_cast<double>(static_cast<long>(mm * 10 + 0.999)) / 10;
}

// The size for a space `width` mm wide (the clear zone inside it): the
// preferred 10 point, smaller where the space is narrower, never under 8;
// 0 when even 8 point does not fit.
inline double BarPointFor(double width) {
  const double perPoint = TBarSize{1}.Length();
  const double fits = (width - 2 * kBarClear) / perPoint;
  if (fits + 1e-9 < kBarMinPoint) return 0;
  return fits < kBarPreferredPoint ? fits : kBarPreferredPoint;
}

}  // namespace brevanto::labels
