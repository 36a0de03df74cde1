// TStandIn: the person in front of the screen, for GUI tests. It records the
// messages and questions it is shown, answers them, picks queued files and
// fonts, holds its own clipboard text and records what it was asked to open.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "ui/dialogs/DialogsAndClipboard.h"

class TStandIn : public brevanto::ui::DialogsAndClipboard {
 public:
  // Installs itself as the platform until it is destroyed.
  TStandIn();
  ~TStandIn() override;

  // Every message text, in the order shown.
  QStringList Messages;
  // Runs while a message is "open", before ShowMessage returns, so a test
  // can look at the cursor or the windows at that moment.
  std::function<void(QWidget* parent, const QString& text)> WhileMessageShown;

  struct Question {
    QString title, text;
  };
  QList<Question> Questions;
  bool ConfirmAnswer = true;

  struct FileDialog {
    QStringList filters;
    QString directory, fileName, filter;  // what it opened on
  };
  QList<FileDialog> FileDialogs;
  // Answers of the file and font dialogs, taken from the front; an empty
  // queue or an empty answer is a cancelled dialog.
  std::deque<std::optional<QString>> FileAnswers;
  // The filter showing when a file is picked, taken from the front; none
  // queued: the filter the dialog opened on.
  std::deque<QString> FilterAnswers;
  std::deque<std::optional<QFont>> FontAnswers;
  // The save dialogs' answers, and the filter showing when each is given.
  std::deque<std::optional<QString>> SaveAnswers;
  std::deque<QString> SaveFilterAnswers;
  QList<FileDialog> SaveDialogs;
  // The item lists offered to choose from, and the answers (indexes),
  // taken from the front; none queued is a cancelled choice.
  struct ItemChoice {
    QString title, text;
    QStringList items;
    int current;
  };
  QList<ItemChoice> ItemChoices;
  std::deque<std::optional<int>> ItemAnswers;
  QList<QFont> FontDialogInitials;  // the font each font dialog opened on

  // The printer dialogs: how many were opened, and the answers, taken from
  // the front: a PDF file to print to; none queued is a cancelled dialog.
  int PrinterDialogs = 0;
  std::deque<std::optional<QString>> PrinterAnswers;
  // The previews: each is Qt's real preview, shown (not modal) with its
  // pages drawn while WhilePreviewShown looks at it, then closed; with
  // PreviewPrintsTo set, its print is then asked for, to that PDF file.
  int Previews = 0;
  std::function<void(QWidget* preview)> WhilePreviewShown;
  QString PreviewPrintsTo;

  // The clipboard's text; set it through SetClipboardText, which tells the
  // windows, as the system clipboard does.
  QString Clipboard;

  QStringList OpenedFiles, OpenedAddresses;
  // What an open reports; a local file that does not exist fails anyway,
  // as on the real platform.
  bool OpenSucceeds = true;

  void ShowMessage(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<brevanto::ui::TFileChoice> OpenFile(QWidget* parent, const QStringList& filters,
                                                    const brevanto::ui::TFileDialogState& state) override;
  std::optional<brevanto::ui::TFileChoice> SaveFile(QWidget* parent, const QStringList& filters,
                                                    const brevanto::ui::TFileDialogState& state) override;
  std::optional<int> ChooseItem(QWidget* parent, const QString& title, const QString& text, const QStringList& items,
                                int current) override;
  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
  void PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
  QString ClipboardText() override { return Clipboard; }
  void SetClipboardText(const QString& text) override {
    Clipboard = text;
    brevanto::ui::NotifyClipboardChanged();
  }
  bool OpenLocalFile(const QString& path) override;
  bool OpenAddress(const QString& url) override;
};
