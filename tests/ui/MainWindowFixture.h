// A main window on a temporary program folder, with the stand-in in place of
// the person, and the few steps a person takes: typing, clicking, choosing.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/ui/StandIn.h"
#include "text/Cp932.h"
#include "ui/ListBox.h"
#include "ui/RadioGroup.h"
#include "ui/frmImpt.h"
#include "ui/frmMain.h"

// The main window's controls, found by their object names as a person finds
// them by sight.
struct TMainControls {
  explicit TMainControls(QWidget& form) : form_(form) {}

  template <typename T>
  T* Find(const char* name) const {
    T* found = form_.findChild<T*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no " << name << " in the window";
    return found;
  }

  QWidget& form_;
  QFrame* Panel1 = Find<QFrame>("Panel1");
  brevanto::ui::TListBox* ListBoxMain = Find<brevanto::ui::TListBox>("ListBoxMain");
  QFrame* Panel2 = Find<QFrame>("Panel2");
  QCheckBox* CheckArea = Find<QCheckBox>("CheckArea");
  QCheckBox* CheckOrganization = Find<QCheckBox>("CheckOrganization");
  brevanto::ui::TRadioGroup* RadioGroupMode = Find<brevanto::ui::TRadioGroup>("RadioGroupMode");
  QLabel* LabelSearch = Find<QLabel>("LabelSearch");
  QComboBox* ComboSearch = Find<QComboBox>("ComboSearch");
  QPushButton* ButtonNarrow = Find<QPushButton>("ButtonNarrow");
  QPushButton* ButtonSearch = Find<QPushButton>("ButtonSearch");
  QLabel* LabelDataDate = Find<QLabel>("LabelDataDate");
  QMenu* MenuF = Find<QMenu>("MenuF");
  QAction* MenuFList = Find<QAction>("MenuFList");
  QAction* MenuFImport = Find<QAction>("MenuFImport");
  QAction* MenuFFont = Find<QAction>("MenuFFont");
  QAction* MenuFHistory = Find<QAction>("MenuFHistory");
  QAction* MenuFHistoryClear = Find<QAction>("MenuFHistoryClear");
  QAction* MenuFVariants = Find<QAction>("MenuFVariants");
  QAction* MenuFReadings = Find<QAction>("MenuFReadings");
  QAction* MenuFExit = Find<QAction>("MenuFExit");
  QMenu* MenuEdit = Find<QMenu>("MenuEdit");
  QAction* MenuEditCopyCode = Find<QAction>("MenuEditCopyCode");
  QAction* MenuEditCopyCodeWithBar = Find<QAction>("MenuEditCopyCodeWithBar");
  QAction* MenuEditCopyAddress = Find<QAction>("MenuEditCopyAddress");
  QAction* MenuEditCopyOrganization = Find<QAction>("MenuEditCopyOrganization");
  QAction* MenuEditCopyAll = Find<QAction>("MenuEditCopyAll");
  QAction* MenuEditCopyAllWithBar = Find<QAction>("MenuEditCopyAllWithBar");
  QList<QAction*> MenuEditCopyItems{MenuEditCopyCode,         MenuEditCopyCodeWithBar, MenuEditCopyAddress,
                                    MenuEditCopyOrganization, MenuEditCopyAll,         MenuEditCopyAllWithBar};
  QAction* MenuEditPaste = Find<QAction>("MenuEditPaste");
  QMenu* MenuHelp = Find<QMenu>("MenuHelp");
  QAction* MenuHelpReadme = Find<QAction>("MenuHelpReadme");
  QAction* MenuHelpWeb = Find<QAction>("MenuHelpWeb");
  QAction* MenuHelpVersion = Find<QAction>("MenuHelpVersion");
  // While an import runs, the status bar shows how far it has come and a busy
  // bar; the first import makes them.
  bool ImportShown() const {
    const auto* busy = form_.findChild<QWidget*>(QStringLiteral("ImportBusy"));
    const auto* progress = form_.findChild<QLabel*>(QStringLiteral("ImportProgress"));
    return busy && busy->isVisible() && progress && progress->isVisible();
  }

  // The import dialog, once the import command has made it.
  TFormImport* FormImport() const { return form_.findChild<TFormImport*>(QStringLiteral("FormImport")); }
  // The selected search mode as the radio buttons show it, -1 for none.
  int ModeIndex() const { return RadioGroupMode->ItemIndex(); }
};

class TMainWindowFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    c.reset();
    form.reset();
  }

  // CP932 bytes of a UTF-8 literal.
  static std::string Cp932(const std::string& utf8) { return brevanto::Utf8ToCp932(utf8); }

  // Writes a data file of CP932 lines, each ended by CR LF; `lines` are
  // UTF-8.
  void WriteLines(const std::string& name, std::initializer_list<std::string> lines) const {
    std::string bytes;
    for (const std::string& line : lines) bytes += Cp932(line) + "\r\n";
    dir.Write(name, bytes);
  }
  void WriteArea(std::initializer_list<std::string> lines) const { WriteLines("KadrelA.txt", lines); }
  void WriteOrg(std::initializer_list<std::string> lines) const { WriteLines("KadrelO.txt", lines); }
  // The settings file beside the program; `text` is UTF-8, written as CP932.
  void WriteSettings(const std::string& text, const std::string& name = "brevanto.INI") const {
    dir.Write(name, Cp932(text));
  }
  std::string SettingsBytes(const std::string& name = "brevanto.INI") const {
    try {
      return brevanto::ReadFileBytes(dir.Path(name));
    } catch (const std::exception&) {
      return "(missing)";
    }
  }

  TFormMain& Open(const QStringList& args = {}) {
    c.reset();
    form = std::make_unique<TFormMain>(dir.Path(), args);
    c.emplace(*form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }

  // What a person sees in the result list.
  QStringList ListLines() const {
    QStringList lines;
    const QAbstractItemModel* model = c->ListBoxMain->model();
    for (int i = 0; i < model->rowCount(); ++i) lines << model->index(i, 0).data().toString();
    return lines;
  }

  // Types into the search box the way an input method commits text, which
  // is how Japanese arrives; the box is emptied first.
  void Type(const QString& text) const {
    QLineEdit* edit = c->ComboSearch->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
    if (text.isEmpty()) edit->clear();
  }
  void Click(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
  void Search(const QString& text) const {
    Type(text);
    Click(c->ButtonSearch);
  }
  void SelectLine(int row) const {
    List()->setFocus();
    const QRect r = List()->visualRect(List()->model()->index(row, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
  }
  brevanto::ui::TListBox* List() const { return c->ListBoxMain; }
  // Picks a search mode as a person does, by its radio button; -1 (possible
  // only from the settings file) takes every mark away.
  void SetModeIndex(int index) const {
    if (index < 0) {
      c->RadioGroupMode->SetItemIndex(-1);
      return;
    }
    QTest::mouseClick(c->RadioGroupMode->Buttons()[index], Qt::LeftButton);
  }
  // Closes the window as the close box does and reopens nothing: what a
  // test reads from the settings file, the window wrote on closing.
  void CloseWindow() const { form->close(); }

  TempDir dir;
  TStandIn platform;
  std::unique_ptr<TFormMain> form;
  std::optional<TMainControls> c;
};
