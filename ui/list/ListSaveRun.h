// TListSaveRun: the filled list written to a file on a worker thread (a
// workbook of a few hundred thousand rows takes seconds). The model stays
// untouched until Finished; a cancel leaves no file behind.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <string>

#include "lists/Columns.h"
#include "tables/TableWriter.h"

class QThread;

namespace brevanto::ui {

class TListModel;

class TListSaveRun : public QObject {
  Q_OBJECT

 public:
  // Starts at once. `outputOptions.encoding` CP932 that meets a character CP932
  // cannot hold: with `utf8Fallback` the file is written in UTF-8 instead,
  // else the save fails with NeedsUnicode.
  TListSaveRun(const TListModel& model, tables::OutputOptions outputOptions, std::string path, size_t width, bool utf8Fallback,
               QObject* parent = nullptr);
  ~TListSaveRun() override;  // stops between two rows and waits
  TListSaveRun(const TListSaveRun&) = delete;
  TListSaveRun& operator=(const TListSaveRun&) = delete;

  size_t RowsWritten() const { return rows_.load(std::memory_order_relaxed); }
  // After Finished: rethrows the error that ended the save.
  void Check() const;
  // After Finished: the file is in UTF-8 though CP932 was asked for.
  bool BecameUtf8() const { return becameUtf8_; }

 signals:
  void Finished();

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<size_t> rows_{0};
  bool becameUtf8_ = false;
  std::exception_ptr error_;
  QThread* worker_;
};

}  // namespace brevanto::ui
