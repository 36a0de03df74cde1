// TFormImport: the modal dialog in which the user names the postal service's
// two CSV files for the import command.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/dialogs/DialogsAndClipboard.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormImport : public QDialog {
  Q_OBJECT

 public:
  explicit TFormImport(QWidget* parent = nullptr);

  // The paths as typed or chosen, set only when the dialog ends with OK; an
  // empty box gives an empty path. They stay QStrings up to the call of the
  // store: a file on Linux is named in the file system's encoding
  // (QFile::encodeName), which CP932 could not even express for most names.
  QString AreaFileName;
  QString OrgFileName;

  // The filters of the one file-open dialog shared by both "参照" buttons, as
  // Qt name filters: CSV files first, matched in either case, then all files.
  static const QStringList& OpenDialogFilters();

  void ButtonAreaClick();
  void ButtonOrganizationClick();
  void ButtonOKClick();
  void ButtonCancelClick();

  QLabel* LabelTop = nullptr;
  QLabel* LabelArea = nullptr;
  QLineEdit* EditArea = nullptr;
  QPushButton* ButtonArea = nullptr;
  QLabel* LabelOrganization = nullptr;
  QLineEdit* EditOrganization = nullptr;
  QPushButton* ButtonOrganization = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOK = nullptr;

 private:
  void FormCreate();
  // Shows the file-open dialog and puts the chosen file's full path into
  // `edit`; a cancelled dialog changes nothing.
  void Browse(QLineEdit* edit);

  // The file-open dialog as the last pick left it (folder, file name,
  // filter): it opens that way again, for either box, within the session.
  brevanto::ui::TFileDialogState OpenDialog1;
};
