// TStandIn: recording and answering in place of the person.
#include "tests/ui/StandIn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWindow>

namespace {

// The next queued answer; none left is a cancelled dialog.
template <typename T>
std::optional<T> Take(std::deque<std::optional<T>>& answers) {
  if (answers.empty() || !answers.front()) {
    if (!answers.empty()) answers.pop_front();
    return std::nullopt;
  }
  const T answer = *answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

TStandIn::TStandIn() { brevanto::ui::SetDialogs(this); }

TStandIn::~TStandIn() { brevanto::ui::SetDialogs(nullptr); }

void TStandIn::ShowMessage(QWidget* parent, const QString& text) {
  Messages << text;
  if (WhileMessageShown) WhileMessageShown(parent, text);
}

bool TStandIn::Confirm(QWidget*, const QString& title, const QString& text) {
  Questions.append({title, text});
  return ConfirmAnswer;
}

std::optional<brevanto::ui::TFileChoice> TStandIn::OpenFile(QWidget*, const QStringList& filters,
                                                            const brevanto::ui::TFileDialogState& state) {
  FileDialogs.append({filters, state.Directory, state.FileName, state.Filter});
  const std::optional<QString> file = Take(FileAnswers);
  if (!file) return std::nullopt;
  QString filter = state.Filter.isEmpty() && !filters.isEmpty() ? filters.front() : state.Filter;
  if (!FilterAnswers.empty()) {
    filter = FilterAnswers.front();
    FilterAnswers.pop_front();
  }
  return brevanto::ui::TFileChoice{*file, filter};
}

std::optional<QFont> TStandIn::ChooseFont(QWidget*, const QFont& initial) {
  FontDialogInitials.append(initial);
  return Take(FontAnswers);
}

bool TStandIn::OpenLocalFile(const QString& path) {
  OpenedFiles << path;
  return OpenSucceeds && QFileInfo(path).isFile();
}

bool TStandIn::OpenAddress(const QString& url) {
  OpenedAddresses << url;
  return OpenSucceeds;
}

std::optional<brevanto::ui::TFileChoice> TStandIn::SaveFile(QWidget*, const QStringList& filters,
                                                            const brevanto::ui::TFileDialogState& state) {
  SaveDialogs.append({filters, state.Directory, state.FileName, state.Filter});
  const std::optional<QString> file = Take(SaveAnswers);
  if (!file) return std::nullopt;
  QString filter = state.Filter.isEmpty() && !filters.isEmpty() ? filters.front() : state.Filter;
  if (!SaveFilterAnswers.empty()) {
    filter = SaveFilterAnswers.front();
    SaveFilterAnswers.pop_front();
  }
  return brevanto::ui::TFileChoice{*file, filter};
}

bool TStandIn::ChoosePrinter(QWidget*, QPrinter& printer) {
  ++PrinterDialogs;
  const std::optional<QString> file = Take(PrinterAnswers);
  if (!file) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(*file);
  return true;
}

void TStandIn::PreviewPrint(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
  ++Previews;
  {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.resize(900, 700);
    preview.show();
    // Shown and drawn: its pages are painted as it first lays itself out.
    QElapsedTimer waited;
    waited.start();
    while (!(preview.windowHandle() && preview.windowHandle()->isExposed()) && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    if (WhilePreviewShown) WhilePreviewShown(&preview);
  }
  if (!PreviewPrintsTo.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PreviewPrintsTo);
    paint(&printer);
  }
}

std::optional<int> TStandIn::ChooseItem(QWidget*, const QString& title, const QString& text, const QStringList& items,
                                        int current) {
  ItemChoices.append({title, text, items, current});
  return Take(ItemAnswers);
}
