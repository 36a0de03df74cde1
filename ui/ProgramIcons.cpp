#include "ProgramIcons.h"

#include <QString>
#include <initializer_list>

namespace brevanto::ui {

namespace {

QIcon IconOfSizes(const char* name, std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(name)));
  return icon;
}

}  // namespace

QIcon MainWindowIcon() { return IconOfSizes("brevanto", {16, 24, 32, 48, 64, 128, 256}); }

QIcon ImportDialogIcon() { return IconOfSizes("brevanto-import", {16, 32, 48, 64}); }

}  // namespace brevanto::ui
