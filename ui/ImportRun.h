// TImportRun: one import of the postal service's files into a data folder,
// on a worker thread. The store's import touches no store object, so the
// window goes on searching the records it loaded while this runs, and
// reloads when Finished arrives.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <string>

#include "postal/StoreCodes.h"

class QThread;

namespace brevanto::ui {

class TImportRun : public QObject {
  Q_OBJECT

 public:
  // Starts the import at once; Finished is emitted on this object's thread
  // when it has ended, whatever the result.
  TImportRun(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath,
             QObject* parent = nullptr);
  // Waits for the worker: nothing may outlive the import it serves.
  ~TImportRun() override;
  TImportRun(const TImportRun&) = delete;
  TImportRun& operator=(const TImportRun&) = delete;

  // How far the import has come: the store's progress calls so far (one per
  // input line, one per sort).
  long Steps() const { return steps_.load(std::memory_order_relaxed); }
  // After Finished: which data files were written; rethrows the error that
  // ended the import.
  LoadStatus Result() const;

 signals:
  void Finished();

 private:
  std::atomic<long> steps_{0};
  // Written by the worker only, read only once it has ended.
  LoadStatus status_ = LoadStatus::None;
  std::exception_ptr error_;
  QThread* worker_;
};

}  // namespace brevanto::ui
