// TFormMain: (re)creating the store and showing which record sets it holds.
#include <QCheckBox>
#include <exception>

#include "postal/Kadrel.h"
#include "ui/list/frmList.h"
#include "ui/ErrorText.h"
#include "ui/ListBox.h"
#include "ui/WaitCursor.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

// The list window is told of the reload first, and the old store is released before the new one is
// built, so a failed construction leaves qvKadrel null.
void TFormMain::ReloadData() {
  if (FormList) FormList->DataReloaded();
  brevanto::ui::TWaitCursor wait;

  qvKadrel.reset();
  QString error;
  try {
    qvKadrel = std::make_unique<brevanto::TqvKadrel>(Layout_.DataDir());
  } catch (const std::exception& e) {
    // No store at all: the commands that need one say so.
    error = QStringLiteral("郵便番号データを読み込めませんでした\n") + brevanto::ui::JapaneseErrorText(e);
  }

  bool area = false, organization = false;
  QString message = error;
  // A null store reads as LoadStatus::None: neither box is enabled, and any load error in message
  // is still shown.
  switch (qvKadrel ? qvKadrel->Status() : brevanto::LoadStatus::None) {
    case brevanto::LoadStatus::Both:
      area = organization = true;
      break;
    case brevanto::LoadStatus::OrgOnly:
      organization = true;
      break;
    case brevanto::LoadStatus::AreaOnly:
      area = true;
      break;
    // A line-count status replaces the message and enables neither box.
    case brevanto::LoadStatus::AreaLineCount:
      message = QStringLiteral("行数エラー（KadrelA.txt）");
      break;
    case brevanto::LoadStatus::OrgLineCount:
      message = QStringLiteral("行数エラー（KadrelO.txt）");
      break;
    default:
      break;
  }
  CheckArea->setEnabled(area);
  // qvKadrel is non-null here, because area is set only from a status the store itself returned.
  if (area) CheckArea->setText(QStringLiteral("地域郵便番号（計%1件）").arg(qvKadrel->AreaCount()));
  CheckOrganization->setEnabled(organization);
  if (organization) CheckOrganization->setText(QStringLiteral("事業所郵便番号（計%1件）").arg(qvKadrel->OrgCount()));
  if (!message.isEmpty()) brevanto::ui::CurrentDialogs().ShowMessage(this, message);

  // Disabled boxes are unchecked first. Then, if the area set is available and nothing is checked,
  // it is checked. With OrgOnly nothing is checked for the user.
  if (!CheckArea->isEnabled()) CheckArea->setChecked(false);
  if (!CheckOrganization->isEnabled()) CheckOrganization->setChecked(false);
  if (CheckArea->isEnabled() && !CheckArea->isChecked() && !CheckOrganization->isChecked()) CheckArea->setChecked(true);
  // ShowDataDate reads the boxes' enabled state, so it must come after the setEnabled calls.
  ShowDataDate();
  // The captions now name the record counts.
  UpdateMinimumSize();
}

void TFormMain::ClearListBoxMain() { ListBoxMain->Clear(); }
