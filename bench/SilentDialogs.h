// A platform for the window benchmarks: nothing may block the timing, so
// messages are counted, not shown, and every question is answered "no".
#pragma once

#include "ui/dialogs/DialogsAndClipboard.h"

class SilentDialogs final : public brevanto::ui::DialogsAndClipboard {
 public:
  int messages = 0;
  void ShowMessage(QWidget*, const QString&) override { ++messages; }
  bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
  std::optional<brevanto::ui::TFileChoice> OpenFile(QWidget*, const QStringList&,
                                                    const brevanto::ui::TFileDialogState&) override {
    return {};
  }
  std::optional<brevanto::ui::TFileChoice> SaveFile(QWidget*, const QStringList&,
                                                    const brevanto::ui::TFileDialogState&) override {
    return {};
  }
  std::optional<int> ChooseItem(QWidget*, const QString&, const QString&, const QStringList&, int) override {
    return {};
  }
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return {}; }
  bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPrinter*)>&) override {}
  QString ClipboardText() override { return {}; }
  void SetClipboardText(const QString&) override {}
  bool OpenLocalFile(const QString&) override { return false; }
  bool OpenAddress(const QString&) override { return false; }
};
