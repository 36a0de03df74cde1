// TListBox and TLinesModel: the result list over CP932 lines.
#include "ListBox.h"

#include <limits>

#include "platform/TextCodec.h"

namespace brevanto::ui {

void TLinesModel::SetLines(TStringList lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

void TLinesModel::Clear() { SetLines(TStringList()); }

int TLinesModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // A list never comes near this, but a model cannot say more.
  return static_cast<int>(std::min<size_t>(lines_.Count(), std::numeric_limits<int>::max()));
}

QVariant TLinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return FromCp932(lines_[static_cast<size_t>(index.row())]);
}

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(new TLinesModel(this)) {
  setModel(model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
}

int TListBox::ItemIndex() const {
  const QModelIndexList rows = selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TListBox::SetItemIndex(int index) {
  if (index < 0 || index >= model_->rowCount()) {
    clearSelection();
    return;
  }
  setCurrentIndex(model_->index(index));
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

}  // namespace brevanto::ui
