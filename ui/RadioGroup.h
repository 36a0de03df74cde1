// TRadioGroup: a captioned group of radio buttons set in columns, of which
// one or none is selected. The group is drawn in the desktop's style; the
// buttons are laid out by the group itself inside its frame, each column as
// wide as its widest caption needs and the room to spare shared out.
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
  // The height at which the caption and every row of buttons fit inside
  // the frame, in the present font and style.
  int NeededHeight() const;
  const QList<QRadioButton*>& Buttons() const { return buttons_; }

  // The selected item's index, -1 when none is selected. Setting clamps the
  // index to -1..count-1.
  int ItemIndex() const;
  void SetItemIndex(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();
  int RowsPerColumn() const;
  // The part of the group inside its frame and below its caption.
  QRect ContentsRect() const;

  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
  int columns_ = 1;
};

}  // namespace brevanto::ui
