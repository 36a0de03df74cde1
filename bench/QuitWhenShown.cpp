// Linked into the two programs that bench_start runs as whole processes (the
// window program and a minimal Qt program): when the first window is
// exposed, that is shown on the screen, the event loop ends, so that the
// process's run time is its time from start to a window on the screen.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

class QuitWhenExposed : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !done_) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        done_ = true;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

void InstallQuitWhenExposed() { qApp->installEventFilter(new QuitWhenExposed(qApp)); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitWhenExposed)
