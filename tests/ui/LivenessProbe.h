// A probe of how live the main window stays while an import runs, for the
// real-scale test and the import benchmark.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <functional>

// Measures how late a timer fires while `running` says an import runs, and
// counts what the window paints meanwhile. The timer stands for whatever
// asks a real window to answer (a key, another window moved over it): it
// asks every 10 ms, and every fifth tick asks the window to repaint, about
// as often as a window dragged over it would.
class TLivenessProbe : public QObject {
 public:
  static constexpr int kIntervalMs = 10;

  TLivenessProbe(QWidget& window, std::function<bool()> running) : window_(window), running_(std::move(running)) {
    QApplication::instance()->installEventFilter(this);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TLivenessProbe::Tick);
    timer_.start(kIntervalMs);
  }
  ~TLivenessProbe() override { QApplication::instance()->removeEventFilter(this); }

  int Paints = 0;
  int Ticks = 0;
  // The longest a tick came after it was due, in milliseconds.
  qint64 LongestDelayMs = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && running_() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_)
      ++Paints;
    return false;
  }

 private:
  void Tick() {
    if (!running_()) {
      sinceLast_.invalidate();
      return;
    }
    if (sinceLast_.isValid()) LongestDelayMs = std::max(LongestDelayMs, sinceLast_.elapsed() - kIntervalMs);
    sinceLast_.start();
    if (++Ticks % 5 == 0) window_.update();
  }

  QWidget& window_;
  std::function<bool()> running_;
  QTimer timer_;
  QElapsedTimer sinceLast_;
};
