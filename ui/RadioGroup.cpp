// TRadioGroup: button creation, selection and the column layout.
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

namespace brevanto::ui {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  // Fusion puts the caption above the frame, which leaves no room for the
  // buttons in the group's low height; the classic look sets the caption on
  // the frame line. The buttons keep the application's style.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
    classic->setParent(this);
    setStyle(classic);
  }
}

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

void TRadioGroup::Arrange() {
  if (buttons_.isEmpty()) return;
  // Columns share the width; the rows share the height below the caption.
  const int textHeight = QFontMetrics(font()).height();
  const int perColumn = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
  const int columnWidth = std::max(0, (width() - 10) / columns_);
  const int free = std::max(0, height() - textHeight - 5);
  const int rowHeight = free / perColumn;
  const int top = textHeight + 1 + (free % perColumn) / 2;
  for (int i = 0; i < buttons_.size(); ++i) {
    const int column = i / perColumn, row = i % perColumn;
    buttons_[i]->setGeometry(8 + column * columnWidth, top + row * rowHeight, columnWidth, rowHeight);
  }
}

}  // namespace brevanto::ui
