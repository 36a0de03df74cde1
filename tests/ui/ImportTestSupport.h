// A main window with its import dialog, and the import command as a person
// runs it: open the dialog from the menu, act in it, press a button.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "tests/ui/MainWindowFixture.h"
#include "ui/frmImpt.h"

class TImportFixture : public TMainWindowFixture {
 protected:
  // Opens the window and gives it its dialog, as the program does.
  TFormMain& OpenWithDialog() {
    Open();
    form->FormImport = new TFormImport(form.get());
    form->FormImport->hide();
    return *form;
  }

  // Runs `act` in the import dialog once the command has shown it. The act
  // must end the dialog; if it does not, the test fails and the dialog is
  // cancelled so that the command can return.
  void WhenDialogShows(std::function<void(TFormImport&)> act) {
    QTimer::singleShot(0, form.get(), [this, act] {
      TFormImport& dialog = *form->FormImport;
      if (QApplication::activeModalWidget() != &dialog) {
        ADD_FAILURE() << "the import dialog is not open";
        return;
      }
      act(dialog);
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the import dialog is still open";
        dialog.reject();
      }
    });
  }

  // Types `text` over what the box holds.
  static void Fill(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
  }

  // The import command from the menu, with both boxes filled and OK pressed.
  void ImportFromMenu(const QString& area, const QString& org) {
    WhenDialogShows([this, area, org](TFormImport& dialog) {
      Fill(dialog.EditArea, area);
      Fill(dialog.EditOrganization, org);
      Click(dialog.ButtonOK);
    });
    form->MenuFImport->trigger();
  }
};
