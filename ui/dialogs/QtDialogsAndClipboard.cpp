// The Qt implementation of DialogsAndClipboard, and the switch tests use to replace it.
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/dialogs/DialogsAndClipboard.h"

namespace brevanto::ui {

namespace {

// Qt's file dialog, opened on the folder, file and filter of `state`.
std::optional<TFileChoice> ChooseFile(QWidget* parent, const QStringList& filters, const TFileDialogState& state,
                                      QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(acceptMode);
  dialog.setFileMode(fileMode);
  dialog.setNameFilters(filters);
  if (!state.Directory.isEmpty()) dialog.setDirectory(state.Directory);
  if (!state.Filter.isEmpty() && filters.contains(state.Filter)) dialog.selectNameFilter(state.Filter);
  if (!state.FileName.isEmpty()) dialog.selectFile(state.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TFileChoice{dialog.selectedFiles().front(), dialog.selectedNameFilter()};
}

class QtDialogsAndClipboard final : public DialogsAndClipboard {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
  }

  bool Confirm(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
  }

  std::optional<TFileChoice> OpenFile(QWidget* parent, const QStringList& filters,
                                      const TFileDialogState& state) override {
    return ChooseFile(parent, filters, state, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  }

  std::optional<TFileChoice> SaveFile(QWidget* parent, const QStringList& filters,
                                      const TFileDialogState& state) override {
    return ChooseFile(parent, filters, state, QFileDialog::AcceptSave, QFileDialog::AnyFile);
  }

  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    // The labels are one sheet's layout: no page range nor selection.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
  }

  void PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) override {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.resize(900, 700);
    dialog.exec();
  }

  std::optional<int> ChooseItem(QWidget* parent, const QString& title, const QString& text,
                                const QStringList& items, int current) override {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DialogChooseItem"));
    dialog.setWindowTitle(title);
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ListChoices"));
    list->addItems(items);
    list->setCurrentRow(std::clamp(current, 0, static_cast<int>(items.size()) - 1));
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    // Wide enough for an address without scrolling sideways.
    dialog.resize(std::max(dialog.sizeHint().width(), list->sizeHintForColumn(0) + 48), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return list->currentRow();
  }

  std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override {
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Qt's own dialog always has an effects group (strike-out, underline);
    // hide it, since this dialog offers no effects.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
      if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
    // The sample shared the effects' row; without them Qt leaves it a sliver.
    // It is kept as tall as the chosen font needs, so it shows whole.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
      if (!group->findChild<QLineEdit*>()) continue;
      auto fit = [group](const QFont& font) {
        const int frame = group->sizeHint().height() - group->contentsRect().height();
        group->setMinimumHeight(std::max(0, frame) + QFontMetrics(font).height() * 2);
      };
      fit(initial);
      QObject::connect(&dialog, &QFontDialog::currentFontChanged, group, fit);
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    QFont font = dialog.selectedFont();
    font.setUnderline(initial.underline());
    font.setStrikeOut(initial.strikeOut());
    return font;
  }

  QString ClipboardText() override { return QGuiApplication::clipboard()->text(); }
  void SetClipboardText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }

  bool OpenLocalFile(const QString& path) override {
    // The desktop's opener would fail later, out of sight.
    if (!QFileInfo(path).isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }

  bool OpenAddress(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
};

DialogsAndClipboard* g_platform = nullptr;

}  // namespace

DialogsAndClipboard& CurrentDialogs() {
  static QtDialogsAndClipboard qt;
  return g_platform ? *g_platform : qt;
}

void SetDialogs(DialogsAndClipboard* platform) {
  g_platform = platform;
  NotifyClipboardChanged();
}

TClipboardNotifier& ClipboardNotifier() {
  // Owned by the application, so it goes before the system clipboard does.
  static QPointer<TClipboardNotifier> notifier;
  if (!notifier) {
    notifier = new TClipboardNotifier(QCoreApplication::instance());
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, notifier.data(),
                     &TClipboardNotifier::Changed);
  }
  return *notifier;
}

void NotifyClipboardChanged() {
  if (QCoreApplication::instance()) emit ClipboardNotifier().Changed();
}

}  // namespace brevanto::ui
