// The GUI tests' entry: one QApplication for every test, named like the
// program so that its settings file is called as the program's is, and
// speaking Japanese with the program's fonts as the program does.
#include <gtest/gtest.h>
#include <QApplication>

#include "ui/FontSubstitutes.h"
#include "ui/Translations.h"

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform cannot raise a window or grab the keyboard for a
// menu, and says so every time.
void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("This plugin does not support"))) return;
  g_defaultHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  g_defaultHandler = qInstallMessageHandler(Handler);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brevanto"));
  brevanto::ui::LoadJapaneseTranslations(app);
  brevanto::ui::SubstituteJapaneseFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
