// TListReadRun: a list file read on a worker thread, so that the window
// stays live while a large file is read (and a file that claims more than
// it holds meets the readers' bounds there, not a frozen window). Cancel
// stops it between two rows.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "lists/Columns.h"
#include "tables/TableFile.h"
#include "tables/TableRow.h"

class QThread;

namespace brevanto::ui {

// What the window shows of an opened list.
struct TListRead {
  std::vector<std::string> header;  // empty when no header row was found
  size_t headerLine = 0;            // the line (a sheet's row) it was read from
  std::vector<tables::TableRow> above;  // rows above the header (a title), kept as they are
  std::vector<tables::TableRow> rows;
  lists::ColumnChoice found;  // the columns found, or none with the width of the first row
  tables::TextEncoding encoding = tables::TextEncoding::Utf8;
  tables::TableKind kind = tables::TableKind::Csv;
  bool rowsHaveOneWidth = true;
  std::string sheet;
  std::string openedOn;  // the sheet the workbook opens on, when the list was found on another
};

class TListReadRun : public QObject {
  Q_OBJECT

 public:
  // Starts at once; `rowsForColumns` rows are looked at to find the columns.
  TListReadRun(std::string path, size_t rowsForColumns, QObject* parent = nullptr);
  ~TListReadRun() override;  // stops between two rows and waits
  TListReadRun(const TListReadRun&) = delete;
  TListReadRun& operator=(const TListReadRun&) = delete;

  void Cancel() { cancel_.store(true); }
  // After Finished: rethrows the error that ended the read.
  void Check() const;
  bool Cancelled() const { return cancelled_; }
  // After Finished: what was read.
  TListRead& Result() { return read_; }

 signals:
  void Finished();

 private:
  std::atomic<bool> cancel_{false};
  bool cancelled_ = false;
  TListRead read_;
  std::exception_ptr error_;
  QThread* worker_;
};

}  // namespace brevanto::ui
