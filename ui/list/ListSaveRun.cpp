// TListSaveRun: the rows and their results through a table writer.
#include "ui/list/ListSaveRun.h"

#include <QThread>

#include "lists/ListFiller.h"
#include "ui/list/ListModel.h"

namespace brevanto::ui {

namespace {

class TCancelled : public std::exception {};

void WriteList(const TListModel& model, const tables::OutputOptions& outputOptions, const std::string& path, size_t width,
               const std::atomic<bool>& cancel, std::atomic<size_t>& rows) {
  auto writer = tables::CreateWriter(outputOptions, path, model.Encoding());
  for (const auto& above : model.RowsAbove()) writer->WriteRow(above, 0, {});
  if (!model.Header().empty()) {
    tables::TableRow header;
    header.fields = model.Header();
    header.line = model.HeaderLine();
    writer->WriteRow(header, width, lists::AddedColumnNames(false));
  }
  for (int r = 0; r < model.rowCount(); ++r) {
    if (cancel.load(std::memory_order_relaxed)) throw TCancelled();  // the writer leaves nothing behind
    writer->WriteRow(model.Rows()[static_cast<size_t>(r)], width, model.State(r).added);
    rows.store(static_cast<size_t>(r) + 1, std::memory_order_relaxed);
  }
  writer->Commit();
}

}  // namespace

TListSaveRun::TListSaveRun(const TListModel& model, tables::OutputOptions outputOptions, std::string path, size_t width,
                           bool utf8Fallback, QObject* parent)
    : QObject(parent) {
  worker_ = QThread::create([this, &model, outputOptions, path, width, utf8Fallback]() mutable {
    try {
      try {
        WriteList(model, outputOptions, path, width, cancel_, rows_);
      } catch (const tables::NeedsUnicode&) {
        if (!utf8Fallback) throw;
        outputOptions.encoding = tables::TextEncoding::Utf8Bom;
        becameUtf8_ = true;
        WriteList(model, outputOptions, path, width, cancel_, rows_);
      }
    } catch (const TCancelled&) {
    } catch (...) {
      error_ = std::current_exception();
    }
  });
  connect(worker_, &QThread::finished, this, &TListSaveRun::Finished, Qt::QueuedConnection);
  worker_->start();
}

TListSaveRun::~TListSaveRun() {
  cancel_.store(true);
  worker_->wait();
  delete worker_;
}

void TListSaveRun::Check() const {
  worker_->wait();
  if (error_) std::rethrow_exception(error_);
}

}  // namespace brevanto::ui
