// TRadioGroup: button creation, selection and the column layout.
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <numeric>
#include <vector>

namespace brevanto::ui {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {}

void TRadioGroup::SetItems(const QStringList& items) {
  qDeleteAll(buttons_);
  buttons_.clear();
  for (const QString& item : items) {
    auto* button = new QRadioButton(item, this);
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.append(button);
    button->show();
  }
  Arrange();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  Arrange();
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<int>(buttons_.size()) - 1);
  if (index >= 0) {
    buttons_[index]->setChecked(true);
    return;
  }
  // An exclusive group never lets its last checked button go.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  Arrange();
}

int TRadioGroup::RowsPerColumn() const { return (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_; }

QRect TRadioGroup::ContentsRect() const {
  QStyleOptionGroupBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
}

int TRadioGroup::NeededHeight() const {
  int rowHeight = 0;
  for (const QRadioButton* b : buttons_) rowHeight = std::max(rowHeight, b->sizeHint().height());
  // The frame and caption take what the style says, whatever the height.
  const int frame = height() - ContentsRect().height();
  return frame + RowsPerColumn() * rowHeight + 2;
}

void TRadioGroup::Arrange() {
  if (buttons_.isEmpty()) return;
  const QRect contents = ContentsRect().adjusted(4, 0, -4, 0);
  const int perColumn = RowsPerColumn();
  // Each column as wide as its widest caption, the rest shared out evenly;
  // if even that does not fit, the columns share the width alike.
  std::vector<int> widths(static_cast<size_t>(columns_), 0);
  for (int i = 0; i < buttons_.size(); ++i)
    widths[static_cast<size_t>(i / perColumn)] =
        std::max(widths[static_cast<size_t>(i / perColumn)], buttons_[i]->sizeHint().width());
  const int needed = std::accumulate(widths.begin(), widths.end(), 0);
  const int spare = contents.width() - needed;
  for (int& w : widths) w = spare >= 0 ? w + spare / columns_ : contents.width() / columns_;

  const int rowHeight = std::max(0, contents.height() / perColumn);
  int left = contents.left();
  for (int column = 0; column < columns_; ++column) {
    for (int row = 0; row < perColumn; ++row) {
      const int i = column * perColumn + row;
      if (i >= buttons_.size()) break;
      buttons_[i]->setGeometry(left, contents.top() + row * rowHeight, widths[static_cast<size_t>(column)], rowHeight);
    }
    left += widths[static_cast<size_t>(column)];
  }
}

}  // namespace brevanto::ui
