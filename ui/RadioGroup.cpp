// TRadioGroup: button creation, selection and the column grid.
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

namespace brevanto::ui {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(4, 0, 4, 0);
  grid_->setVerticalSpacing(0);
}

void TRadioGroup::SetItems(const QStringList& items, int columns) {
  qDeleteAll(buttons_);
  buttons_.clear();
  columns = std::max(1, columns);
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (const QString& item : items) {
    auto* button = new QRadioButton(item, this);
    const int i = static_cast<int>(buttons_.size());
    group_->addButton(button, i);
    grid_->addWidget(button, i % rows, i / rows);
    buttons_.append(button);
  }
  // Each column as wide as its widest caption, the room to spare shared out.
  for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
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

}  // namespace brevanto::ui
