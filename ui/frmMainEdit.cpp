// TFormMain: the Edit menu, which copies parts of the selected result line
// in the formats of CopyFormats.h and pastes the first line of the clipboard
// into the search box. Its items are enabled as the selection and the
// clipboard change, so a key does what the open menu would offer.
#include <QAction>
#include <QComboBox>

#include "ui/CopyFormats.h"
#include "ui/ListBox.h"
#include "ui/TextCodec.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

using brevanto::ui::CurrentDialogs;

void TFormMain::UpdateCopyItems() {
  const int index = ListBoxMain->ItemIndex();
  Selection = index < 0 ? brevanto::TResultLineParts()
                        : brevanto::SplitResultLine(ListBoxMain->Lines()[static_cast<size_t>(index)]);
  if (index >= 0) Selection.Reading = ReadingOfLine(ListBoxMain->Lines()[static_cast<size_t>(index)]);
  for (QAction* a : MenuEditCopyItems) {
    const brevanto::ui::TCopyFormat* format = brevanto::ui::FindCopyFormat(a->objectName());
    a->setEnabled(index >= 0 && format && (!format->NeedsOrganization || Selection.HasOrganization) &&
                  (!format->NeedsReading || !Selection.Reading.empty()));
  }
}

void TFormMain::UpdatePasteItem() { MenuEditPaste->setEnabled(!CurrentDialogs().ClipboardText().isEmpty()); }

void TFormMain::MenuEditCopyCodeClick(QObject* sender) {
  const brevanto::ui::TCopyFormat* format = sender ? brevanto::ui::FindCopyFormat(sender->objectName()) : nullptr;
  if (!format) return;
  CurrentDialogs().SetClipboardText(brevanto::ui::FromCp932(format->Join(Selection)));
}

void TFormMain::MenuEditPasteClick() {
  // Split as Unicode text (UTF-8 keeps CR, LF and NUL as they are), so a
  // character that CP932 cannot hold reaches the box as it was copied.
  const QByteArray text = CurrentDialogs().ClipboardText().toUtf8();
  brevanto::cp932::TStringList lines;
  brevanto::cp932::SplitLines(lines, std::string_view(text.constData(), static_cast<size_t>(text.size())));
  if (lines.Empty()) return;
  const std::string_view first = lines[0];
  ComboSearch->setEditText(QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size())));
}
