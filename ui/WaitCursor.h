// TWaitCursor: shows the hourglass for its lifetime and then puts back the
// cursor that was in force before, on every path out of a command.
#pragma once

#include <QGuiApplication>

namespace brevanto::ui {

class TWaitCursor {
 public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace brevanto::ui
