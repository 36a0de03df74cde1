// TListBox: a single-selection list of CP932 lines. The lines stay bytes in
// one TStringList and are converted for display only when drawn, so a list
// of every postal record fills at once.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include "text/StringList.h"

namespace brevanto::ui {

class TLinesModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  const cp932::TStringList& Lines() const { return lines_; }
  void SetLines(cp932::TStringList lines);
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  cp932::TStringList lines_;
};

class TListBox : public QListView {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);

  const cp932::TStringList& Lines() const { return model_->Lines(); }
  size_t Count() const { return model_->Lines().Count(); }
  void SetLines(cp932::TStringList lines);
  void Clear() { SetLines(cp932::TStringList()); }

  // The selected line's index, -1 when none is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);

 signals:
  // Any double click on the list, on a line or beside the lines.
  void DoubleClicked();
  // The selected line may have changed: picked, dropped or new lines shown.
  void SelectionChanged();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Finds the widest line, whose width every line's row gets, so that the
  // horizontal scroll range reaches the end of the longest line.
  void FindWidestLine();

  TLinesModel* model_;
  class TWidestLineDelegate* delegate_;
};

}  // namespace brevanto::ui
