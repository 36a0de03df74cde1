// The Edit menu's copy formats, one row each: the menu items, their keys,
// when they are enabled and what they put on the clipboard all come from
// this table, so a new format is one more row.
#pragma once

#include <QKeyCombination>
#include <string>
#include <vector>

#include "postal/ResultLine.h"

namespace brevanto::ui {

struct TCopyFormat {
  const char* Name;      // the menu item's object name
  const char* Caption;   // UTF-8, with its access key
  QKeyCombination Keys;  // none: QKeyCombination(), whose key is Qt::Key_unknown
  // Enabled only for a line with a name part (an empty name counts).
  bool NeedsOrganization;
  // The clipboard text (CP932) from the parts of the selected line.
  std::string (*Join)(const TResultLineParts& parts);
  // Enabled only for a line whose record has a reading.
  bool NeedsReading = false;
};

// In menu order.
const std::vector<TCopyFormat>& CopyFormats();

// The format whose item is named `name`, or nullptr.
const TCopyFormat* FindCopyFormat(const QString& name);

}  // namespace brevanto::ui
