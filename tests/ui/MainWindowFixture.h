// A main window on a temporary program folder, with the stand-in in place of
// the person, and the few steps a person takes: typing, clicking, choosing.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <string>

#include "files/FileReading.h"
#include "tests/TempDir.h"
#include "tests/ui/StandIn.h"
#include "text/Cp932.h"
#include "ui/ListBox.h"
#include "ui/frmMain.h"

class TMainWindowFixture : public ::testing::Test {
 protected:
  void TearDown() override { form.reset(); }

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
    form = std::make_unique<TFormMain>(dir.Path(), args);
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }

  // What a person sees in the result list.
  QStringList ListLines() const {
    QStringList lines;
    const QAbstractItemModel* model = form->ListBoxMain->model();
    for (int i = 0; i < model->rowCount(); ++i) lines << model->index(i, 0).data().toString();
    return lines;
  }

  // Types into the search box the way an input method commits text, which
  // is how Japanese arrives; the box is emptied first.
  void Type(const QString& text) const {
    QLineEdit* edit = form->ComboSearch->lineEdit();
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
    Click(form->ButtonSearch);
  }
  void SelectLine(int row) const {
    List()->setFocus();
    const QRect r = List()->visualRect(List()->model()->index(row, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, r.center());
  }
  brevanto::ui::TListBox* List() const { return form->ListBoxMain; }

  TempDir dir;
  TStandIn platform;
  std::unique_ptr<TFormMain> form;
};
