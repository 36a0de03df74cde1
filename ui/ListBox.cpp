// TListBox and TLinesModel: the result list over CP932 lines.
#include "ui/ListBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <algorithm>
#include <limits>
#include <vector>

#include "ui/TextCodec.h"

namespace brevanto::ui {

void TLinesModel::SetLines(cp932::TStringList lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

void TLinesModel::Clear() { SetLines(cp932::TStringList()); }

int TLinesModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // A list never comes near this, but a model cannot say more.
  return static_cast<int>(std::min<size_t>(lines_.Count(), std::numeric_limits<int>::max()));
}

QVariant TLinesModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  return FromCp932(lines_[static_cast<size_t>(index.row())]);
}

// Rows all have the size of one line, as uniform rows must, but as wide as
// the widest line rather than the first.
class TWidestLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QString WidestLine;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize own = QStyledItemDelegate::sizeHint(option, index);
    if (WidestLine.isEmpty()) return own;
    QStyleOptionViewItem widest = option;
    initStyleOption(&widest, index);
    widest.text = WidestLine;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : nullptr;
    if (!style) return own;
    return own.expandedTo(style->sizeFromContents(QStyle::CT_ItemViewItem, &widest, QSize(), widget));
  }
};

TListBox::TListBox(QWidget* parent)
    : QListView(parent), model_(new TLinesModel(this)), delegate_(new TWidestLineDelegate(this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideNone);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TListBox::SelectionChanged);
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

void TListBox::SetLines(cp932::TStringList lines) {
  model_->SetLines(std::move(lines));
  FindWidestLine();
  // A reset drops the selection without a word from the selection model.
  emit SelectionChanged();
}

void TListBox::FindWidestLine() {
  // Measuring every line would cost more than the search that made them.
  // A CP932 character of two bytes is drawn twice as wide as one of one
  // byte, so the byte count is a line's width in columns: only the lines
  // near the longest are measured, and at most kMeasured of them.
  constexpr size_t kMeasured = 256;
  const cp932::TStringList& lines = model_->Lines();
  size_t longest = 0;
  for (size_t i = 0; i < lines.Count(); ++i) longest = std::max(longest, lines[i].size());
  std::vector<size_t> candidates;
  for (size_t i = 0; i < lines.Count(); ++i)
    if (lines[i].size() * 4 >= longest * 3) candidates.push_back(i);
  if (candidates.size() > kMeasured) {
    std::nth_element(candidates.begin(), candidates.begin() + kMeasured, candidates.end(),
                     [&](size_t a, size_t b) { return lines[a].size() > lines[b].size(); });
    candidates.resize(kMeasured);
  }
  const QFontMetrics metrics(font());
  QString widest;
  int widestWidth = -1;
  for (size_t i : candidates) {
    const QString text = FromCp932(lines[i]);
    const int width = metrics.horizontalAdvance(text);
    if (width > widestWidth) {
      widestWidth = width;
      widest = text;
    }
  }
  delegate_->WidestLine = widest;
  // The view keeps the row size it measured; make it measure again.
  scheduleDelayedItemsLayout();
}

void TListBox::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  if (event->type() == QEvent::FontChange) FindWidestLine();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

}  // namespace brevanto::ui
