// Qt's own texts (the font and file dialogs, the edit boxes' right-click
// menu, the message boxes' buttons) in Japanese, whatever the locale.
#pragma once

class QCoreApplication;

namespace brevanto::ui {

// Installs Qt's Japanese translations into `app`; false when they are not
// installed on this system (Debian's qt6-translations-l10n), in which case
// Qt's texts stay English.
bool LoadJapaneseTranslations(QCoreApplication& app);

}  // namespace brevanto::ui
