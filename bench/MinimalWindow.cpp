// The least a Qt Widgets program does to show a window: the baseline of the
// window program's start in bench_start.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return app.exec();
}
