// TFormMain: the Edit menu, which copies parts of the selected result line
// and pastes the first line of the clipboard into the search box.
#include <QAction>
#include <QComboBox>

#include "ListBox.h"
#include "frmMain.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"

using brevanto::SubText;
using brevanto::ui::CurrentPlatform;

void TFormMain::MenuEditClick() {
  MenuEditPaste->setEnabled(!CurrentPlatform().ClipboardText().isEmpty());
  const int index = ListBoxMain->ItemIndex();
  QAction* const copyItems[] = {MenuEditCopyCode,         MenuEditCopyCodeWithBar, MenuEditCopyAddress,
                                MenuEditCopyOrganization, MenuEditCopyAll,         MenuEditCopyAllWithBar};
  if (index < 0) {
    for (QAction* a : copyItems) a->setEnabled(false);
    return;
  }
  // Code (bytes 1-7), a space, the address, and for an organization a
  // space and the name.
  const std::string_view line = ListBoxMain->Lines()[static_cast<size_t>(index)];
  SelCode = SubText(line, 1, 7);
  SelCodeWithBar = SubText(line, 1, 3) + "-" + SubText(line, 4, 4);
  const std::string rest = SubText(line, 9, static_cast<long long>(line.size()) - 8);
  const size_t space = brevanto::TextPos(" ", rest);
  if (space > 0) {
    SelAddress = SubText(rest, 1, static_cast<long long>(space) - 1);
    SelOrganization = SubText(rest, static_cast<long long>(space) + 1, static_cast<long long>(rest.size() - space));
  } else {
    SelAddress = rest;
    SelOrganization.clear();
  }
  for (QAction* a : copyItems) a->setEnabled(true);
  MenuEditCopyOrganization->setEnabled(space > 0);
}

void TFormMain::MenuEditCopyCodeClick(QObject* sender) {
  const QString name = sender ? sender->objectName() : QString();
  // The full texts end with a line break only when a name follows.
  const std::string organizationPart = SelOrganization.empty() ? "" : "\r\n" + SelOrganization + "\r\n";
  std::string text;
  if (name == QLatin1String("MenuEditCopyCode")) text = SelCode;
  else if (name == QLatin1String("MenuEditCopyCodeWithBar")) text = SelCodeWithBar;
  else if (name == QLatin1String("MenuEditCopyAddress")) text = SelAddress;
  else if (name == QLatin1String("MenuEditCopyOrganization")) text = SelOrganization;
  else if (name == QLatin1String("MenuEditCopyAll")) text = SelCode + "\r\n" + SelAddress + organizationPart;
  else if (name == QLatin1String("MenuEditCopyAllWithBar"))
    text = SelCodeWithBar + "\r\n" + SelAddress + organizationPart;
  else return;
  CurrentPlatform().SetClipboardText(brevanto::ui::FromCp932(text));
}

void TFormMain::MenuEditPasteClick() {
  // Split as Unicode text (UTF-8 keeps CR, LF and NUL as they are), so a
  // character that CP932 cannot hold reaches the box as it was copied.
  const QByteArray text = CurrentPlatform().ClipboardText().toUtf8();
  brevanto::TStringList lines;
  brevanto::SplitLines(lines, std::string_view(text.constData(), static_cast<size_t>(text.size())));
  if (lines.Empty()) return;
  const std::string_view first = lines[0];
  ComboSearch->setEditText(QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size())));
}
