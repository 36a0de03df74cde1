// TUpdateRun: the worker thread and what it hands back.
#include "ui/UpdateRun.h"

#include <QThread>

namespace brevanto::ui {

TUpdateRun::TUpdateRun(Kind kind, const std::string& dataDir, const TUpdateSource& source, const TFetchLimits& limits,
                       QObject* parent)
    : QObject(parent) {
  worker_ = QThread::create([this, kind, dataDir, source, limits] {
    try {
      if (kind == Kind::CheckOnly) {
        newer_ = NewerDataPublished(dataDir, source, limits, [this] { return !cancel_.load(); });
        return;
      }
      outcome_ = UpdatePostalData(dataDir, source, limits,
                                  [this](UpdateStep step, unsigned long long done, unsigned long long total) {
                                    step_.store(static_cast<int>(step));
                                    if (step == UpdateStep::Import) {
                                      importSteps_.fetch_add(1, std::memory_order_relaxed);
                                      return true;
                                    }
                                    done_.store(done);
                                    total_.store(total);
                                    return !cancel_.load();
                                  });
    } catch (...) {
      // Worded on the window's thread.
      error_ = std::current_exception();
    }
  });
  connect(worker_, &QThread::finished, this, &TUpdateRun::Finished, Qt::QueuedConnection);
  worker_->start();
}

TUpdateRun::~TUpdateRun() {
  Cancel();
  worker_->wait();
  delete worker_;
}

TUpdateOutcome TUpdateRun::Outcome() const {
  worker_->wait();
  if (error_) std::rethrow_exception(error_);
  return outcome_;
}

bool TUpdateRun::NewerPublished() const {
  worker_->wait();
  if (error_) std::rethrow_exception(error_);
  return newer_;
}

}  // namespace brevanto::ui
