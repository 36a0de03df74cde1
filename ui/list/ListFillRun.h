// TListFillRun: one fill of an opened list on a worker thread. The rows are
// read from the model, which the window leaves untouched while the run
// lasts, and the results come back as one state per row when it has ended.
//
// The store and the filler (TFillEngine) are made on the worker the first
// time and kept by the window for the next runs and for the review: the
// filler builds its indexes on construction and is not to be shared between
// threads, so only one thread at a time ever holds it (the worker during a
// run, the window after it).
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "lists/ListFiller.h"
#include "ui/list/ListModel.h"

class QThread;

namespace brevanto {
class TqvKadrel;
}

namespace brevanto::ui {

struct TFillEngine {
  TFillEngine();
  ~TFillEngine();
  std::unique_ptr<TqvKadrel> store;
  std::unique_ptr<lists::ListFiller> filler;
};

// The data folder holds no area records: nothing to fill from.
class TNoPostalData : public std::exception {
 public:
  const char* what() const noexcept override { return "no area data"; }
};

class TListFillRun : public QObject {
  Q_OBJECT

 public:
  // Starts at once. `model` and `engine` must outlive the run and stay
  // untouched until Finished.
  TListFillRun(const TListModel& model, bool rowsHaveOneWidth, const lists::FillOptions& options,
               std::shared_ptr<TFillEngine> engine, std::string dataDir, QObject* parent = nullptr);
  // Stops the worker between two rows and waits for it.
  ~TListFillRun() override;
  TListFillRun(const TListFillRun&) = delete;
  TListFillRun& operator=(const TListFillRun&) = delete;

  // Asks the worker to stop; Finished follows, with Cancelled() true.
  void Cancel() { cancel_.store(true); }

  // After Finished: rethrows the error that ended the run.
  void Check() const;
  bool Cancelled() const { return summary_.cancelled; }
  // After Finished: the rows' states (moved out) and the summary.
  std::vector<TRowState> TakeStates();
  const lists::FillSummary& Summary() const { return summary_; }

 signals:
  // From the worker, queued: rows done and how far through the list, in
  // thousandths.
  void Progress(qulonglong rows, int permille);
  void Finished();

 private:
  void Work(const TListModel& model, bool rowsHaveOneWidth, lists::FillOptions options, const std::string& dataDir);

  std::atomic<bool> cancel_{false};
  std::shared_ptr<TFillEngine> engine_;
  // Written by the worker only, read once it has ended.
  std::vector<TRowState> states_;
  lists::FillSummary summary_;
  std::exception_ptr error_;
  QThread* worker_;
};

}  // namespace brevanto::ui
