// TListReadRun: the table read row by row on the worker thread.
#include "ui/list/ListReadRun.h"

#include <QThread>
#include <stdexcept>

#include "lists/ListSheet.h"
#include "tables/TableError.h"

namespace brevanto::ui {

namespace {

struct TCancelled {};

TListRead ReadList(const std::string& path, size_t rowsForColumns, const std::atomic<bool>& cancel) {
  TListRead read;
  tables::OpenedTable table = tables::OpenTable(path);
  try {
    read.found = lists::ChooseColumns(table.reader->Peek(rowsForColumns), table.reader->Encoding(), {});
  } catch (const std::invalid_argument&) {
    // A workbook whose list is on another sheet than the one it opens on.
    const std::vector<std::string> holding =
        table.sheet.empty() ? std::vector<std::string>{}
                            : lists::SheetsHoldingAList(path, table.kind, table.sheet, {}, rowsForColumns);
    if (holding.size() > 1) throw std::invalid_argument(lists::SeveralSheetsMessage(table.sheet, holding));
    if (holding.size() == 1) {
      read.openedOn = table.sheet;
      table = tables::OpenTable(path, holding[0]);
      read.found = lists::ChooseColumns(table.reader->Peek(rowsForColumns), table.reader->Encoding(), {});
    } else {
      // Neither column recognised: the person chooses them.
      const auto& first = table.reader->Peek(rowsForColumns);
      read.found = lists::ColumnChoice{};
      read.found.width = first.empty() ? 0 : first.front().fields.size();
    }
  }
  tables::TableRow row;
  bool atHeader = read.found.header;
  size_t index = 0;
  while (table.reader->Next(row)) {
    if (cancel.load(std::memory_order_relaxed)) throw TCancelled();
    if (read.found.header && index++ < read.found.headerRow) {  // a title above the header
      read.above.push_back(std::move(row));
      row = {};
      continue;
    }
    if (atHeader) {
      read.header = std::move(row.fields);
      read.headerLine = row.line;
      atHeader = false;
      continue;
    }
    read.rows.push_back(std::move(row));
    row = {};
  }
  if (read.header.empty() && read.rows.empty()) throw tables::TableError(table.reader->Name(), 0, "holds no rows");
  read.encoding = table.reader->Encoding();
  read.kind = table.kind;
  read.rowsHaveOneWidth = table.reader->RowsHaveOneWidth();
  read.sheet = table.sheet;
  return read;
}

}  // namespace

TListReadRun::TListReadRun(std::string path, size_t rowsForColumns, QObject* parent) : QObject(parent) {
  worker_ = QThread::create([this, path, rowsForColumns] {
    try {
      read_ = ReadList(path, rowsForColumns, cancel_);
    } catch (const TCancelled&) {
      cancelled_ = true;
    } catch (...) {
      error_ = std::current_exception();
    }
  });
  connect(worker_, &QThread::finished, this, &TListReadRun::Finished, Qt::QueuedConnection);
  worker_->start();
}

TListReadRun::~TListReadRun() {
  cancel_.store(true);
  worker_->wait();
  delete worker_;
}

void TListReadRun::Check() const {
  worker_->wait();
  if (error_) std::rethrow_exception(error_);
}

}  // namespace brevanto::ui
