// TRadioGroup: a captioned group of radio buttons set in columns, of which
// one or none is selected. A grid layout places the buttons, so the group
// grows with its font, its style and the desktop's scale.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace brevanto::ui {

class TRadioGroup : public QGroupBox {
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  // Replaces the buttons by one per item, none selected, filled in column
  // by column over `columns` columns.
  void SetItems(const QStringList& items, int columns);
  const QList<QRadioButton*>& Buttons() const { return buttons_; }

  // The selected item's index, -1 when none is selected. Setting clamps the
  // index to -1..count-1.
  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  QButtonGroup* group_;
  QGridLayout* grid_;
  QList<QRadioButton*> buttons_;
};

}  // namespace brevanto::ui
