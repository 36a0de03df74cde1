// TListModel and TReviewFilter.
#include "ui/list/ListModel.h"

#include <QColor>
#include <algorithm>

#include "lists/ListFiller.h"

namespace brevanto::ui {

namespace {

constexpr size_t kAddedCount = 4;
const char kReviewedWord[] = "確認済み";

}  // namespace

void TListModel::SetTable(std::vector<std::string> header, std::vector<tables::TableRow> rows,
                          tables::TextEncoding encoding) {
  beginResetModel();
  header_ = std::move(header);
  rows_ = std::move(rows);
  states_.clear();
  encoding_ = encoding;
  size_t widest = header_.size();
  for (const auto& r : rows_) widest = std::max(widest, r.fields.size());
  dataColumns_ = static_cast<int>(widest);
  addedNames_ = lists::AddedColumnNames(false);
  endResetModel();
  emit ResultsChanged();
}

void TListModel::SetResults(std::vector<TRowState> states) {
  if (states.size() != rows_.size()) return;
  beginResetModel();
  states_ = std::move(states);
  endResetModel();
  emit ResultsChanged();
}

void TListModel::SetReviewed(int row, const std::string& code, const std::string& address) {
  TRowState& s = states_.at(static_cast<size_t>(row));
  s.reviewed = true;
  s.added.resize(kAddedCount);
  s.added[0] = kReviewedWord;
  s.added[1] = code.size() == 7 ? code.substr(0, 3) + "-" + code.substr(3) : code;
  s.added[2] = address;
  emit dataChanged(index(row, dataColumns_), index(row, dataColumns_ + static_cast<int>(kAddedCount) - 1));
  emit ResultsChanged();
}

QString TListModel::ColumnName(int column) const {
  if (column < 0) return QString();
  const auto c = static_cast<size_t>(column);
  if (c < header_.size() && !header_[c].empty())
    return QString::fromStdString(lists::FieldUtf8(header_[c], encoding_));
  return QStringLiteral("列%1").arg(column + 1);
}

bool TListModel::NeedsPerson(int row) const {
  if (states_.empty()) return false;
  const TRowState& s = states_[static_cast<size_t>(row)];
  // A row with another number of fields needs a look whatever its verdict.
  return !s.reviewed && (lists::NeedsPerson(s.verdict) || s.ragged);
}

TListModel::TCounts TListModel::Counts() const {
  TCounts counts;
  for (const TRowState& s : states_) {
    if (s.reviewed) ++counts.reviewed;
    else ++counts.byVerdict[static_cast<int>(s.verdict)];
  }
  return counts;
}

int TListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return dataColumns_ + (states_.empty() ? 0 : static_cast<int>(kAddedCount));
}

QVariant TListModel::VerdictBackground(const TRowState& state) {
  using lists::Verdict;
  if (state.reviewed) return {};
  switch (state.verdict) {
    case Verdict::Candidates:
    case Verdict::Mismatch:
      return QColor(0xFF, 0xD5, 0x80);  // amber
    case Verdict::NotFound:
    case Verdict::UnknownCode:
      return QColor(0xF4, 0xA0, 0xA0);  // red
    default:
      return {};
  }
}

QVariant TListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<size_t>(index.row());
  const int column = index.column();
  if (column < dataColumns_) {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto& fields = rows_[row].fields;
    const auto c = static_cast<size_t>(column);
    if (c >= fields.size()) return QString();
    return QString::fromStdString(lists::FieldUtf8(fields[c], encoding_));
  }
  const TRowState& s = states_[row];
  const auto a = static_cast<size_t>(column - dataColumns_);
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
    return a < s.added.size() ? QString::fromStdString(s.added[a]) : QString();
  if (a == 0 && role == Qt::BackgroundRole) return VerdictBackground(s);
  if (a == 0 && role == Qt::ForegroundRole && VerdictBackground(s).isValid()) return QColor(Qt::black);
  return {};
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    // The row's line in the file, as a message or a spreadsheet names it.
    if (section < 0 || static_cast<size_t>(section) >= rows_.size()) return {};
    return QString::number(rows_[static_cast<size_t>(section)].line);
  }
  if (section < dataColumns_) return ColumnName(section);
  const auto a = static_cast<size_t>(section - dataColumns_);
  return a < addedNames_.size() ? QString::fromStdString(addedNames_[a]) : QVariant();
}

void TReviewFilter::SetOnlyNeedingPerson(bool on) {
  if (on == only_) return;
  only_ = on;
  invalidateRowsFilter();
}

bool TReviewFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  if (!only_) return true;
  return static_cast<const TListModel*>(sourceModel())->NeedsPerson(sourceRow);
}

}  // namespace brevanto::ui
