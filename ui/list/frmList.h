// TFormList: the list window, "一覧ファイルの郵便番号". A person opens a
// customer list (CSV, TSV or an .xlsx workbook), checks which columns hold
// the address and the postal code, fills the list on a worker thread, looks
// at the rows that need a person and chooses their codes, and saves the
// list in the format a spreadsheet opens.
//
//   - TListModel holds the rows as the file holds them and the results of
//     the fill and the review; the table shows it through TReviewFilter.
//   - TListFillRun fills on a worker thread; the store and the filler it
//     makes are kept (TFillEngine) for the next run and for the review.
//   - Files are read and written by tables/; dialogs and the clipboard go
//     through ui/dialogs, so tests can stand in for the person.
//   - Its own section of the settings file keeps the folders, the format
//     last saved and the window's place and size.
//
// The handlers live in frmList.cpp (layout, open, fill, close) and
// frmListReview.cpp (summary, review, copy, save, settings). 印刷 opens
// TFormLabels (frmLabels.h), the labels of the filled list.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "lists/Columns.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace brevanto::ui {

class TListFillRun;
class TListReadRun;
class TListSaveRun;
class TListModel;
class TReviewFilter;
struct TFillEngine;

class TFormList : public QWidget {
  Q_OBJECT

 public:
  // `dataDir` is the data folder filled from; `iniPath` the settings file,
  // whose section "ListWindow" this window reads now and writes on closing
  // (`prepareSettingsDir` makes its folder first).
  TFormList(std::string dataDir, std::string iniPath, std::function<void()> prepareSettingsDir,
            QWidget* parent = nullptr);
  ~TFormList() override;

  // Opens `path` as a dropped file or the open dialog does: read on a
  // worker, OpenEnded follows. A file that cannot be read is named in a
  // message box and the list stays as it was. False when nothing is
  // started (a run under way, or the person keeps unsaved choices).
  bool OpenPath(const QString& path);
  // The data folder's files were replaced: the next run reads them anew.
  void DataReloaded();
  // A fill or a save is under way: the list stays as it is until it ends.
  bool Running() const { return Run_ != nullptr || Save_ != nullptr || Read_ != nullptr; }
  // A save is under way: closing waits for it without blocking, and the
  // window closes itself once it has ended (SaveEnded).
  bool Saving() const { return Save_ != nullptr; }
  // True when no code the person chose is unsaved, or the person agrees to
  // lose them ("保存していない確認があります"): asked before a run, another
  // list or the program's end would drop them. (Closing this window alone
  // keeps the list for its next showing.)
  bool MayDropReview();

 signals:
  // A run ended (filled, stopped or failed) and the window shows its end.
  void RunEnded();
  // A save ended (written, stopped or failed) and the window said so.
  void SaveEnded();
  // An open ended: the list read and shown, or not (said in a message, or
  // stopped).
  void OpenEnded(bool opened);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void UpdateControls();

  void ButtonOpenClick();
  void ButtonRunClick();
  void ButtonCancelClick();
  void RunProgress(qulonglong rows, int permille);
  void RunFinished();
  void ReadFinished();
  void ButtonSaveClick();
  void ButtonPrintClick();
  void ShowSaveProgress();
  void SaveFinished();
  void CheckReviewOnlyClick();
  void TableActivated(const QModelIndex& index);
  void CopySelection();

  void FillColumnChoosers(const lists::ColumnChoice& found);
  void FitColumns();
  // The columns as the choosers say; false (and a message) when neither an
  // address nor a code column is chosen.
  bool ChosenColumns(lists::ColumnChoice& columns);
  void ShowSummary();
  // Stops a run and waits for it, as closing does.
  void StopRun();

  void ReadSettings();
  void WriteSettings();

  std::string DataDir_;
  std::string IniPath_;
  std::function<void()> PrepareSettingsDir_;
  TListModel* Model_ = nullptr;
  TReviewFilter* Filter_ = nullptr;
  std::shared_ptr<TFillEngine> Engine_;
  TListFillRun* Run_ = nullptr;
  TListSaveRun* Save_ = nullptr;
  TListReadRun* Read_ = nullptr;
  QString ReadingPath_;  // the file of the read under way
  QTimer* SaveTimer_ = nullptr;
  QString SavePath_;  // the file of the save under way
  bool EngineStale_ = false;  // the data changed during a run
  bool ReviewUnsaved_ = false;
  bool CloseWhenSaved_ = false;  // closing was asked for during a save  // the person chose a code since the list was last saved

  // The opened file: its path, its kind and the header found in it.
  QString InputPath_;
  int InputFormat_ = 0;  // the save format that matches it (an index of the save filters)
  QString InputWorkbookExtension_ = QStringLiteral("xlsx");  // of its copy: "xlsm" for a workbook with macros
  bool RowsHaveOneWidth_ = true;
  QString SheetName_;
  lists::ColumnChoice Found_;
  // The columns of the last fill, for the review.
  lists::ColumnChoice Filled_;

  // Kept in the settings file.
  QString OpenFolder_, SaveFolder_;
  int SaveFormat_ = -1;

  // Controls; their object names are these names.
  QPushButton* ButtonOpen = nullptr;
  QLabel* LabelFile = nullptr;
  QLabel* LabelAddressColumns = nullptr;
  QListWidget* ListAddressColumns = nullptr;
  QLabel* LabelCodeColumn = nullptr;
  QComboBox* ComboCodeColumn = nullptr;
  QLabel* LabelMunicipality = nullptr;
  QLineEdit* EditMunicipality = nullptr;
  QPushButton* ButtonRun = nullptr;
  QProgressBar* ProgressFill = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QCheckBox* CheckReviewOnly = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonPrint = nullptr;
  QTableView* TableRows = nullptr;
  QLabel* LabelSummary = nullptr;
};

}  // namespace brevanto::ui
