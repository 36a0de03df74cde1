// TListModel: the rows of an opened list as a table, and what filling and
// the person's review have added to each. The fields stay as the file holds
// them (in its encoding) and become text only when a cell is drawn, so a
// list of hundreds of thousands of rows costs little more than its bytes.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>
#include <vector>

#include "lists/Columns.h"
#include "lists/RowVerdict.h"
#include "tables/TableRow.h"

namespace brevanto::ui {

// A row's standing: a verdict of filling, or the person's own choice.
struct TRowState {
  lists::Verdict verdict = lists::Verdict::Blank;
  bool reviewed = false;           // the person chose its code: 確認済み
  bool ragged = false;             // another number of fields than the first row
  std::vector<std::string> added;  // 判定, 郵便番号（結果）, 住所（結果）, 備考 (UTF-8); empty before filling
};

class TListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces the whole table: `header` (empty when the file has none) and
  // the rows after it, in `encoding`. Results are cleared.
  void SetTable(std::vector<std::string> header, std::vector<tables::TableRow> rows, tables::TextEncoding encoding);
  // Takes the results of a fill, one per row, in the order of the rows.
  void SetResults(std::vector<TRowState> states);
  // The person chose `code` (7 digits) and `address` (UTF-8) for `row`.
  void SetReviewed(int row, const std::string& code, const std::string& address);

  const std::vector<std::string>& Header() const { return header_; }
  // Title and blank rows above the header: not shown, written back as they were.
  void SetRowsAbove(std::vector<tables::TableRow> rows) { above_ = std::move(rows); }
  const std::vector<tables::TableRow>& RowsAbove() const { return above_; }
  // The line (a sheet's row) the header was read from; 0 when none.
  size_t HeaderLine() const { return headerLine_; }
  void SetHeaderLine(size_t line) { headerLine_ = line; }
  const std::vector<tables::TableRow>& Rows() const { return rows_; }
  const TRowState& State(int row) const { return states_[static_cast<size_t>(row)]; }
  tables::TextEncoding Encoding() const { return encoding_; }
  bool Filled() const { return !states_.empty(); }
  // The number of the list's own columns (the widest row's).
  int DataColumns() const { return dataColumns_; }
  // The heading of a list column as shown: its header name, else "列N".
  QString ColumnName(int column) const;
  // True when the row needs a person (候補, 不一致, 該当なし, 不明な郵便番号,
  // or another number of fields), until the person has reviewed it.
  bool NeedsPerson(int row) const;
  // How many rows have each verdict (確認済み counted apart).
  struct TCounts {
    size_t byVerdict[lists::kVerdictCount] = {};
    size_t reviewed = 0;
  };
  TCounts Counts() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The 判定 cell's background for a row's standing: none for the plain
  // verdicts, amber for the ones to look at, red for those without a code.
  static QVariant VerdictBackground(const TRowState& state);

 signals:
  // The results changed (a fill, a review): the summary follows.
  void ResultsChanged();

 private:
  std::vector<std::string> header_;
  std::vector<tables::TableRow> above_;
  size_t headerLine_ = 0;
  std::vector<tables::TableRow> rows_;
  std::vector<TRowState> states_;  // empty until filled, else one per row
  std::vector<std::string> addedNames_;
  tables::TextEncoding encoding_ = tables::TextEncoding::Utf8;
  int dataColumns_ = 0;
};

// Shows only the rows that need a person while Enabled.
class TReviewFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetOnlyNeedingPerson(bool on);
  bool OnlyNeedingPerson() const { return only_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  bool only_ = false;
};

}  // namespace brevanto::ui
