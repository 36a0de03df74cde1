// TRadioGroup: a captioned group of radio buttons set in columns, of which
// one or none is selected. The buttons are laid out by the group itself, so
// they keep their places in the small height the window gives it.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace brevanto::ui {

class TRadioGroup : public QGroupBox {
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  // Replaces the buttons by one per item, none selected.
  void SetItems(const QStringList& items);
  void SetColumns(int columns);
  const QList<QRadioButton*>& Buttons() const { return buttons_; }

  // The selected item's index, -1 when none is selected. Setting clamps the
  // index to -1..count-1.
  int ItemIndex() const;
  void SetItemIndex(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();

  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
  int columns_ = 1;
};

}  // namespace brevanto::ui
