// The least a window showing this program's Japanese text does, as a second
// reference for the window program's start in bench_start: the minimal
// program's empty main window, with one label in the window's font and an
// empty box in the list's default font, both through the same substitutes.
// What it costs beyond the minimal program is what loading and drawing the
// two Japanese faces costs, which no window with these fonts can avoid.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

#include "ui/FontSubstitutes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brevanto::ui::SubstituteJapaneseFonts();
  QMainWindow window;
  QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
  windowFont.setPixelSize(12);
  window.setFont(windowFont);
  auto* central = new QWidget(&window);
  window.setCentralWidget(central);
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel(QStringLiteral("検索文字列"), central));
  auto* box = new QLineEdit(central);
  QFont listFont(QStringLiteral("ＭＳ ゴシック"));
  listFont.setPointSize(12);
  box->setFont(listFont);
  layout->addWidget(box);
  window.show();
  return app.exec();
}
