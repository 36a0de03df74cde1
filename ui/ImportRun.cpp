// TImportRun: the worker thread and what it hands back.
#include "ui/ImportRun.h"

#include <QtConcurrent/QtConcurrentRun>

#include "postal/Kadrel.h"

namespace brevanto::ui {

TImportRun::TImportRun(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
                       QObject* parent)
    : QObject(parent) {
  connect(&watcher_, &QFutureWatcherBase::finished, this, &TImportRun::Finished);
  // The paths are copied into the task; the counter lives as long as this
  // object, which waits for the task before it goes.
  watcher_.setFuture(QtConcurrent::run([this, dataDir, areaCsvPath, orgCsvPath] {
    Outcome outcome;
    try {
      outcome.status = TqvKadrel::ImportInto(dataDir, areaCsvPath, orgCsvPath,
                                             [this] { steps_.fetch_add(1, std::memory_order_relaxed); });
    } catch (...) {
      // Worded on the GUI thread, where the window reports it.
      outcome.error = std::current_exception();
    }
    return outcome;
  }));
}

TImportRun::~TImportRun() { Wait(); }

void TImportRun::Wait() { watcher_.waitForFinished(); }

LoadStatus TImportRun::Result() const {
  const Outcome outcome = watcher_.result();
  if (outcome.error) std::rethrow_exception(outcome.error);
  return outcome.status;
}

}  // namespace brevanto::ui
