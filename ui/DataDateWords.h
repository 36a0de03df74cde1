// How the window words the date of the loaded postal data.
#pragma once

#include <QDate>
#include <QString>

namespace brevanto::ui {

// True when data of `date` ("YYYY-MM-DD") is more than three months old on
// `today`: the postal service updates its files every month, so such data
// may lack new codes. An unknown date is never called old.
bool MayBeOutOfDate(const QString& date, const QDate& today);

// The dates of the loaded sets in a few words, for the window and the
// version box: "2026-05-22" when both sets (or the one loaded) share a date,
// "地域 2026-05-22・事業所 2026-05-26" when they differ, "日付不明" for a set
// whose date is unknown, "" when no set is loaded. `area`/`org` are the
// store's dates ("" for unknown); `areaLoaded`/`orgLoaded` say which sets are.
QString DataDateWords(bool areaLoaded, const QString& area, bool orgLoaded, const QString& org);

// The same in the few characters the menu bar has room for: the older date
// of the loaded sets (the one that matters for being out of date), or
// "日付不明" when a loaded set's date is unknown; "" when none is loaded.
QString DataDateShort(bool areaLoaded, const QString& area, bool orgLoaded, const QString& org);

}  // namespace brevanto::ui
