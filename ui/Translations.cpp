// Loading Qt's Japanese translations.
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brevanto::ui {

bool LoadJapaneseTranslations(QCoreApplication& app) {
  // The interface is Japanese on every system: the file is chosen by name,
  // not by the user's locale, which is often C or English on Linux.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace brevanto::ui
