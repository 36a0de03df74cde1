// TFormMain: the main window.
//
// Parts and data flow:
//   - brevanto::TqvKadrel (postal/, held in qvKadrel) owns every postal record
//     and does all loading, normalising and searching. ReloadData is the only
//     place that creates it; the two scope check boxes show what it loaded.
//   - ListBoxMain (TListBox over TLinesModel) shows result lines as CP932
//     bytes copied from the store's Results and converts a line to Unicode
//     only when it is drawn, so a result of every record stays quick.
//     Narrowing and the Edit menu work on those same bytes; the Edit menu's
//     items follow the list's selection and the clipboard through signals.
//   - ComboSearch's text is the query; its drop-down list is the history.
//     Text becomes CP932 (ui/TextCodec.h) on its way into the store
//     and comes back the same way.
//   - An import runs on a worker thread (TImportRun) into the data folder;
//     the store stays as it is and answers searches until the import ends
//     and ReloadData replaces it. Closing waits for the import to end.
//     郵便番号データの更新 runs the same way (TUpdateRun: download, then
//     the import), and may be stopped while it downloads.
//   - The settings file (TIniFile) is read once while the window is created
//     and written once when it closes.
//   - Message boxes, dialogs and the clipboard go through ui/dialogs
//     (CurrentDialogs()), so tests can stand in for the person.
//   - Qt layouts place the controls; they follow the fonts, the style and the
//     desktop's scale. Tests reach the controls by their object names.
//
// The handlers live in files by subject: frmMain.cpp (creation, layout,
// menus, close, destroy), frmMainSettings.cpp, frmMainData.cpp (ReloadData),
// frmMainSearch.cpp (search, narrowing, history, font), frmMainEdit.cpp
// (Edit menu), frmMainImportHelp.cpp (import and Help), frmMainDate.cpp
// (the loaded data's date), frmMainUpdate.cpp (fetching fresh data) and
// frmMainList.cpp (the list window).
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>

#include "files/FileLayout.h"
#include "postal/ResultLine.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TFormImport;

namespace brevanto {
class TqvKadrel;
struct TUpdateSource;
namespace ui {
class TFormList;
class TImportRun;
class TUpdateRun;
class TListBox;
class TRadioGroup;
}  // namespace ui
enum class SearchMatching;
enum class SearchMode : int;
enum class SearchScope : int;
}  // namespace brevanto

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  // `programDir` is the program's own folder (ending with "/" or not); it
  // decides where the settings file, the data files and the read-me are
  // (FileLayout.h). `args` are the command-line arguments after the
  // program's name; the first one, if any, names the settings file. The
  // constructor lays out the window, reads the settings, loads the data,
  // shows the window and puts the focus in the search box.
  TFormMain(const std::string& programDir, const QStringList& args, QWidget* parent = nullptr);
  ~TFormMain() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A CSV, TSV or .xlsx file dropped on the window opens in the list window.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate(const QStringList& args);
  void CreateControls();
  QFrame* CreateListPanel();
  QFrame* CreateSearchPanel();
  void SetTabOrder();
  void CreateMenus();
  void CreateFileMenu();
  void CreateEditMenu();
  void CreateHelpMenu();
  void CreateImportIndicator();
  // The window is never smaller than its designed minimum, nor than its
  // layouts need with the present fonts and captions.
  void UpdateMinimumSize();
  void FormClose();
  void FormDestroy();

  void ComputeIniPath(const QStringList& args);
  void ReadSettings();
  void WriteSettings();

  // Replaces the store by a fresh one on the data folder and shows which
  // record sets it holds.
  void ReloadData();
  // Shows the loaded data's date in LabelDataDate, marked when it may be
  // out of date; called by ReloadData. DataDateText is the date in words.
  void ShowDataDate();
  QString DataDateText() const;
  // Empties the result list (caption and ButtonNarrow stay as they are).
  void ClearListBoxMain();

  void ButtonSearchClick();
  void ButtonNarrowClick();
  void AddHistory(const QString& text);
  void MenuFHistoryClick();
  void MenuFHistoryClearClick();
  void ListBoxMainDblClick();
  void MenuFFontClick();
  void MenuFExitClick();

  // The Edit menu: the copy items follow the list's selection, the paste
  // item the clipboard.
  void UpdateCopyItems();
  void UpdatePasteItem();
  // True for the keys of the Edit menu's items, which win over the search
  // box's own editing keys.
  bool IsEditMenuKey(QKeyCombination keys) const;
  void MenuEditCopyCodeClick(QObject* sender);
  void MenuEditPasteClick();

  // Import command (frmMainImportHelp.cpp): the dialog, then the import on
  // a worker thread; ImportFinished reports and reloads.
  void MenuFImportClick();
  void StartImport(const std::string& dataDir, const std::string& areaCsvPath, const std::string& orgCsvPath);
  void ImportFinished();
  void ShowImportProgress();
  // True while an import or an update runs.
  bool ImportRunning() const;
  // 郵便番号データの更新 (frmMainUpdate.cpp): the download and import on a
  // worker thread, its progress and 中止 in the status bar; the check for
  // newer data at start (off unless turned on, once a day), which only says
  // so; a click on the date when it is red starts the update.
  void MenuFUpdateClick();
  void ShowUpdateProgress();
  void ButtonUpdateCancelClick();
  void UpdateFinished();
  void StartUpdateCheck();
  void StopUpdateCheck();
  void UpdateCheckFinished();
  void MenuFUpdateCheckClick();
  bool DataDateClicked(QObject* watched, QEvent* event);
  brevanto::TUpdateSource UpdateSource() const;
  // The status bar's progress line, busy bar and (for an update) 中止.
  void ShowRunIndicator(bool cancelable);
  // The list window (frmMainList.cpp): one, made when first asked for,
  // shown beside this window; `path` (when not empty) is opened in it.
  void MenuFListClick();
  void ShowListWindow(const QString& path);
  void MenuHelpReadmeClick();
  void MenuHelpWebClick();
  void MenuHelpVersionClick();

  // The selected index of RadioGroupMode, -1 when none; setting it clamps
  // to -1..5.
  int ModeIndex() const;
  // The selected mode as the store takes it (-1 when none, which it rejects).
  brevanto::SearchMode Mode() const { return static_cast<brevanto::SearchMode>(ModeIndex()); }
  void SetModeIndex(int index);

  void SetCountCaption(size_t count);
  // True when at least one record set is loaded.
  bool HasSearchableData() const;
  // Says that there is nothing to search yet and offers the import dialog.
  void OfferImport();

  // Matching by spelling variants (frmMainVariants.cpp): what the 機能 menu's
  // item chooses, and, after an exact search found nothing, the offer of
  // what a search by variants finds. On Shown the store's Results hold those
  // lines.
  brevanto::SearchMatching Matching() const;
  // Search by reading (frmMainReadings.cpp): the query's bytes as the store
  // takes them (romaji typed with macrons loses the marks); whether the
  // shown line's reading holds the narrowing query; the selected line's
  // reading; and, once, the word that data without readings needs a new
  // import for them.
  std::string QueryBytes(const QString& text) const;
  bool ReadingKeeps(std::string_view line, const std::string& query) const;
  std::string ReadingOfLine(std::string_view line) const;
  void NoteMissingReadings(const std::string& query);
  bool ReadingsNoted = false;  // kept as ReadingsNote in the settings file
  enum class TVariantOffer { NotMade, Shown, Declined };
  TVariantOffer OfferVariantResults(const std::string& query, brevanto::SearchMode mode, brevanto::SearchScope scope);
  // After a search in the modes 全体 and 住所 found nothing as typed
  // (frmMainAddress.cpp): a postal code written with its hyphen or 〒 is
  // searched as its digits, else the query is read as an address and the
  // records that hold it are shown, the caption saying so. True when it
  // showed something (or said that the query is a digital address).
  bool ShowAddressReading(const std::string& query, brevanto::SearchMode mode, brevanto::SearchScope scope);
  // Gives the list and then the search box a copy of `font`.
  void SetListFont(const QFont& font);

  std::string ProgramDir_;
  brevanto::TFileLayout Layout_;
  // Full path of the settings file, as bytes for the file system.
  std::string IniPath;
  // The store; empty only when loading the data files failed.
  std::unique_ptr<brevanto::TqvKadrel> qvKadrel;
  // The import dialog, a child of this window; made by the import command
  // the first time it runs (no window start pays for a dialog that most
  // starts never open).
  TFormImport* FormImport = nullptr;
  // The list window, once made; closed with this window.
  brevanto::ui::TFormList* FormList = nullptr;
  // The import on its worker thread, while one runs.
  brevanto::ui::TImportRun* ImportRun_ = nullptr;
  // The update on its worker thread, and the check at start, while they run.
  brevanto::ui::TUpdateRun* UpdateRun_ = nullptr;
  brevanto::ui::TUpdateRun* UpdateCheckRun_ = nullptr;
  // From the settings file ([Update]): the addresses to fetch from (empty:
  // the postal service's) and the day of the last check at start.
  std::string UpdateAreaUrl, UpdateOrgUrl, LastUpdateCheck;
  // True while LabelDataDate shows the date red: a click offers the update.
  bool DataDateOld_ = false;
  // Set when the window was asked to close during an import: it closes once
  // the import has ended.
  bool CloseWhenImported_ = false;
  // The parts of the selected result line (code, code with its hyphen,
  // address, name), CP932, taken apart when the selection changes and copied
  // by MenuEditCopyCodeClick.
  brevanto::TResultLineParts Selection;
  // The list font's character set, kept only to be written back.
  int ListFontCharset = 128;

  // Controls; their object names are these names. The menu bar is
  // "MenuMain" and the central widget "CentralWidget".
  QFrame* Panel1 = nullptr;
  brevanto::ui::TListBox* ListBoxMain = nullptr;
  QFrame* Panel2 = nullptr;
  QCheckBox* CheckArea = nullptr;
  QCheckBox* CheckOrganization = nullptr;
  brevanto::ui::TRadioGroup* RadioGroupMode = nullptr;
  QLabel* LabelSearch = nullptr;
  QComboBox* ComboSearch = nullptr;
  QPushButton* ButtonNarrow = nullptr;
  QPushButton* ButtonSearch = nullptr;
  // The loaded data's date, at the right end of the menu bar.
  QLabel* LabelDataDate = nullptr;
  // While an import runs: what it has done so far, and a busy bar
  // ("ImportProgress" and "ImportBusy", in the status bar).
  QLabel* LabelImportProgress = nullptr;
  QPushButton* ButtonUpdateCancel = nullptr;

  QMenu* MenuF = nullptr;
  QAction* MenuFList = nullptr;
  QAction* MenuFImport = nullptr;
  QAction* MenuFUpdate = nullptr;
  QAction* MenuFUpdateCheck = nullptr;
  QAction* MenuFFont = nullptr;
  QAction* MenuFHistory = nullptr;
  QAction* MenuFHistoryClear = nullptr;
  QAction* MenuFVariants = nullptr;
  QAction* MenuFReadings = nullptr;
  QAction* MenuFExit = nullptr;
  QMenu* MenuEdit = nullptr;
  // The copy items in the order of the copy-format table (CopyFormats.h).
  QList<QAction*> MenuEditCopyItems;
  QAction* MenuEditPaste = nullptr;
  QMenu* MenuHelp = nullptr;
  QAction* MenuHelpReadme = nullptr;
  QAction* MenuHelpWeb = nullptr;
  QAction* MenuHelpVersion = nullptr;
};
