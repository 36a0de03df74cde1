// Everything the windows do that shows something outside their own widgets
// or talks to the system goes through this interface: message boxes, the
// confirmation box, the file and font dialogs, the clipboard and the shell's
// "open". The program uses the Qt implementation; tests put in a stand-in
// that records messages, answers questions and picks files without blocking.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace brevanto::ui {

// What a file-open dialog opens on: its folder, the file name it offers and
// the filter it shows (one of its filters; empty for the first).
struct TFileDialogState {
  QString Directory;
  QString FileName;
  QString Filter;
};

// What the person picked in a file-open dialog: the file's full path and the
// filter the dialog showed at that moment.
struct TFileChoice {
  QString File;
  QString Filter;
};

class DialogsAndClipboard {
 public:
  virtual ~DialogsAndClipboard() = default;

  // A plain modal message box with one OK button, titled with the program
  // file's name.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

  // The confirmation box: question icon, "はい(&Y)" (default) and "いいえ(&N)"
  // (Esc). True only for Yes.
  virtual bool Confirm(QWidget* parent, const QString& title, const QString& text) = 0;

  // A file-open dialog. `filters` are Qt name filters in the order offered;
  // `state` is what it opens on. Empty when cancelled.
  virtual std::optional<TFileChoice> OpenFile(QWidget* parent, const QStringList& filters,
                                              const TFileDialogState& state) = 0;

  // A file-save dialog, in the same terms; it asks before replacing a file.
  // `File` is what the person typed, without an extension added.
  virtual std::optional<TFileChoice> SaveFile(QWidget* parent, const QStringList& filters,
                                              const TFileDialogState& state) = 0;

  // A modal list to choose one item from, with OK and キャンセル; `current`
  // is selected at first. The index chosen, empty when cancelled.
  virtual std::optional<int> ChooseItem(QWidget* parent, const QString& title, const QString& text,
                                        const QStringList& items, int current) = 0;

  // The font dialog, opened on `initial`, without effects options. Empty when
  // cancelled.
  virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;

  // The printer dialog for `printer` (the printer, copies, a PDF file
  // instead); false when cancelled.
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;

  // The print preview of what `paint` draws on `printer`, from which the
  // person may also print; returns when the preview is closed.
  virtual void PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) = 0;

  // The clipboard's plain text, empty when it holds none.
  virtual QString ClipboardText() = 0;
  virtual void SetClipboardText(const QString& text) = 0;

  // The shell's "open" of a local file or an address; false when it fails.
  // A local file that does not exist fails at once.
  virtual bool OpenLocalFile(const QString& path) = 0;
  virtual bool OpenAddress(const QString& url) = 0;
};

// Says that the clipboard's text may have changed, so that what depends on it
// (the Edit menu's paste item) follows at once. The Qt implementation passes
// on the system clipboard's changes; a stand-in calls
// NotifyClipboardChanged when its own text changes.
class TClipboardNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void Changed();
};
TClipboardNotifier& ClipboardNotifier();
void NotifyClipboardChanged();

// The dialogs in use: the Qt ones unless a test has set others.
DialogsAndClipboard& CurrentDialogs();
// Sets them (not owned); nullptr goes back to the Qt ones. The clipboard in
// use changes with them, and ClipboardNotifier says so.
void SetDialogs(DialogsAndClipboard* platform);

}  // namespace brevanto::ui
