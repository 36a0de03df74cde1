// A probe of how live the main window stays while an import runs, for the
// real-scale test and the import benchmark.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "ui/frmMain.h"

// Counts what the window paints and how often the event loop turns while an
// import runs. The timer stands for whatever asks a real window to repaint
// (another window moved over it): it asks every 25 ms.
class TLivenessProbe : public QObject {
 public:
  explicit TLivenessProbe(TFormMain& form) : form_(form) {
    QApplication::instance()->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, &TLivenessProbe::Tick);
    timer_.start(25);
  }
  ~TLivenessProbe() override { QApplication::instance()->removeEventFilter(this); }

  int Paints = 0;
  int Ticks = 0;
  qint64 LongestGapMs = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && form_.ImportRunning && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &form_)
      ++Paints;
    return false;
  }

 private:
  void Tick() {
    if (!form_.ImportRunning) {
      sinceLast_.invalidate();
      return;
    }
    if (sinceLast_.isValid()) LongestGapMs = std::max(LongestGapMs, sinceLast_.elapsed());
    sinceLast_.start();
    ++Ticks;
    form_.update();
  }

  TFormMain& form_;
  QTimer timer_;
  QElapsedTimer sinceLast_;
};
