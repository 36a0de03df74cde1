// TImportRun: the worker thread and what it hands back.
#include "ui/ImportRun.h"

#include <QThread>

#include "postal/Kadrel.h"

namespace brevanto::ui {

TImportRun::TImportRun(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                       QObject* parent)
    : QObject(parent) {
  // The paths are copied into the task; the fields it writes live as long as
  // this object, which waits for the task before it goes.
  worker_ = QThread::create([this, dataDir, areaCsvPath, orgCsvPath] {
    try {
      status_ = TqvKadrel::ImportInto(dataDir, areaCsvPath, orgCsvPath,
                                      [this] { steps_.fetch_add(1, std::memory_order_relaxed); });
    } catch (...) {
      // Worded on the GUI thread, where the window reports it.
      error_ = std::current_exception();
    }
  });
  // Queued to this object's thread, after the worker has written its result.
  connect(worker_, &QThread::finished, this, &TImportRun::Finished, Qt::QueuedConnection);
  worker_->start();
}

TImportRun::~TImportRun() {
  worker_->wait();
  delete worker_;
}

LoadStatus TImportRun::Result() const {
  worker_->wait();  // returns at once after Finished; orders the reads after the worker's writes
  if (error_) std::rethrow_exception(error_);
  return status_;
}

}  // namespace brevanto::ui
