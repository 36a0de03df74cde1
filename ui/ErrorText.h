// The window's Japanese wording of errors. The store reports an error as
// data (StoreError: what failed, the file, the line, the system's error);
// the window words it here, the command-line program in English (what()).
#pragma once

#include <QString>
#include <exception>

namespace brevanto {
class StoreError;
}

namespace brevanto::ui {

// The store's error in Japanese: what failed with the file's name, the line
// where there is one, and the system's reason.
QString JapaneseErrorText(const StoreError& error);

// The system's reason for an errno value in Japanese; a value without a
// Japanese wording here gives the system's own (English) text.
QString JapaneseSystemReason(int systemError);

// Any error that reaches a message box: the store's errors and running out
// of memory in Japanese, anything else with its own text.
QString JapaneseErrorText(const std::exception& error);

}  // namespace brevanto::ui
