// TUpdateRun: fetching the postal service's current files and importing
// them (update/PostalUpdate.h) on a worker thread, or, for the check at
// start, only asking whether newer files are published. The window goes on
// searching the records it loaded, shows the progress and may stop the
// download; Finished arrives on the window's thread.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <string>

#include "update/PostalUpdate.h"

class QThread;

namespace brevanto::ui {

class TUpdateRun : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Update, CheckOnly };
  // Starts at once.
  TUpdateRun(Kind kind, const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
             QObject* parent = nullptr);
  // Stops the download and waits for the worker.
  ~TUpdateRun() override;
  TUpdateRun(const TUpdateRun&) = delete;
  TUpdateRun& operator=(const TUpdateRun&) = delete;

  // Asks the download to stop; an import already begun runs to its end.
  void Cancel() { cancel_.store(true); }
  // Where the update is: its step, the bytes so far, the size announced.
  UpdateStep Step() const { return static_cast<UpdateStep>(step_.load()); }
  unsigned long long Done() const { return done_.load(); }
  unsigned long long Total() const { return total_.load(); }
  long ImportSteps() const { return importSteps_.load(); }

  // After Finished; each rethrows the error that ended the run.
  TUpdateOutcome Outcome() const;
  bool NewerPublished() const;

 signals:
  void Finished();

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<int> step_{static_cast<int>(UpdateStep::FetchArea)};
  std::atomic<unsigned long long> done_{0}, total_{0};
  std::atomic<long> importSteps_{0};
  // Written by the worker only, read only once it has ended.
  TUpdateOutcome outcome_;
  bool newer_ = false;
  std::exception_ptr error_;
  QThread* worker_;
};

}  // namespace brevanto::ui
