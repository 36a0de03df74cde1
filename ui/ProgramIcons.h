// The icons of the main window and of the import dialog, drawn for this
// program (dist/icons) and built into it, so that a window has its icon
// wherever the program runs from.
#pragma once

#include <QIcon>

namespace brevanto::ui {

QIcon MainWindowIcon();
QIcon ImportDialogIcon();

}  // namespace brevanto::ui
