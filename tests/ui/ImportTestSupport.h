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
  // The import command from the menu, as a person chooses it: the dialog,
  // then the import, which runs on while the window stays live; this waits
  // until the command has ended and the window has reported.
  void RunImportCommand() {
    c->MenuFImport->trigger();
    WaitForImport();
  }
  // Until the import item is offered again: the import has ended and its
  // result has been reported (or no import was started).
  void WaitForImport() const {
    EXPECT_TRUE(QTest::qWaitFor([this] { return c->MenuFImport->isEnabled(); }, 120000)) << "the import did not end";
  }

  // Runs `act` in the import dialog once the command has shown it. The act
  // must end the dialog; if it does not, the test fails and the dialog is
  // cancelled so that the command can return.
  void WhenDialogShows(std::function<void(TFormImport&)> act) {
    QTimer::singleShot(0, form.get(), [this, act] {
      auto* open = qobject_cast<TFormImport*>(QApplication::activeModalWidget());
      if (!open || open != c->FormImport()) {
        ADD_FAILURE() << "the import dialog is not open";
        return;
      }
      TFormImport& dialog = *open;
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
    RunImportCommand();
  }
};
