// Icons made the first time a picture of them is needed, for pictures that
// a start would otherwise read without ever drawing them.
#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <functional>

namespace brevanto::ui {

// An icon that calls `make` once, when it is first drawn or measured, and is
// that icon from then on. `sizes` are the sizes of its normal pictures, so
// that listing them needs nothing read and the icon counts as not null
// before it is made; when empty, listing or asking isNull makes the icon.
QIcon DeferredIcon(std::function<QIcon()> make, QList<QSize> sizes = {});

}  // namespace brevanto::ui
