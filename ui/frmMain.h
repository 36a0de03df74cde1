// TFormMain: the main window.
//
// Parts and data flow:
//   - brevanto::TqvKadrel (postal/, held in qvKadrel) owns every postal record
//     and does all loading, normalising, searching and importing. ReloadData
//     is the only place that creates it; the two scope check boxes show what
//     it loaded.
//   - ListBoxMain (TListBox over TLinesModel) shows result lines as CP932
//     bytes copied from the store's Results and converts a line to Unicode
//     only when it is drawn, so a result of every record stays quick.
//     Narrowing and the Edit menu work on those same bytes.
//   - ComboSearch's text is the query; its drop-down list is the history.
//     Text becomes CP932 (ui/TextCodec.h) on its way into the store
//     and comes back the same way.
//   - The settings file (TIniFile) is read once while the window is created
//     and written once when it closes.
//   - Message boxes, dialogs and the clipboard go through ui/dialogs
//     (CurrentDialogs()), so tests can stand in for the person.
//   - Controls sit at their designed bounds; TAnchors keeps their margins as
//     the window changes size, and TRadioGroup lays out the mode buttons.
//
// The handlers live in files by subject: frmMain.cpp (creation, layout,
// close, resize, destroy), frmMainSettings.cpp, frmMainData.cpp
// (ReloadData), frmMainSearch.cpp (search, narrowing, history, font),
// frmMainEdit.cpp (Edit menu), frmMainImportHelp.cpp (import and Help) and
// frmMainDate.cpp (the loaded data's date).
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
namespace ui {
class TAnchors;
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
  // program's name; the first one, if any, names the settings file. The constructor lays out the
  // window, reads the settings, loads the data, shows the window and puts
  // the focus in the search box.
  TFormMain(const std::string& programDir, const QStringList& args, QWidget* parent = nullptr);
  ~TFormMain() override;

  // The program's folder, ending with "/".
  std::string ProgramDir() const { return ProgramDir_; }
  // Where the settings, data files and read-me are for this program.
  const brevanto::TFileLayout& Layout() const { return Layout_; }

  // The store; empty only when loading the data files failed.
  std::unique_ptr<brevanto::TqvKadrel> qvKadrel;
  // The import dialog, a child of this window; made by the import command
  // the first time it runs (no window start pays for a dialog that most
  // starts never open), or beforehand by whoever wants to reach it.
  TFormImport* FormImport = nullptr;
  // While an import runs: closing the window is refused, and search,
  // narrowing and ReloadData do nothing.
  bool ImportRunning = false;

  // Full path of the settings file, as bytes for the file system.
  std::string IniPath;
  // The parts of the selected result line (code, code with its hyphen,
  // address, name), CP932, taken apart by MenuEditClick and copied by
  // MenuEditCopyCodeClick.
  brevanto::TResultLineParts Selection;
  // The list font's character set, kept only to be written back.
  int ListFontCharset = 128;

  // Replaces the store by a fresh one on the program's folder and shows
  // which record sets it holds.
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

  void MenuEditClick();
  void MenuEditCopyCodeClick(QObject* sender);
  void MenuEditPasteClick();

  // Import command and Help menu (frmMainImportHelp.cpp).
  void MenuFImportClick();
  void MenuHelpReadmeClick();
  void MenuHelpWebClick();
  void MenuHelpVersionClick();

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

  QMenu* MenuF = nullptr;
  QAction* MenuFImport = nullptr;
  QAction* MenuFFont = nullptr;
  QAction* MenuFHistory = nullptr;
  QAction* MenuFHistoryClear = nullptr;
  QAction* MenuFVariants = nullptr;
  QAction* MenuFReadings = nullptr;
  QAction* MenuFExit = nullptr;
  QMenu* MenuEdit = nullptr;
  // The copy items in the order of the copy-format table (CopyFormats.h);
  // the six named ones below are its rows.
  QList<QAction*> MenuEditCopyItems;
  QAction* MenuEditCopyCode = nullptr;
  QAction* MenuEditCopyCodeWithBar = nullptr;
  QAction* MenuEditCopyAddress = nullptr;
  QAction* MenuEditCopyOrganization = nullptr;
  QAction* MenuEditCopyAll = nullptr;
  QAction* MenuEditCopyAllWithBar = nullptr;
  QAction* MenuEditCopyReading = nullptr;
  QAction* MenuEditPaste = nullptr;
  QMenu* MenuHelp = nullptr;
  QAction* MenuHelpReadme = nullptr;
  QAction* MenuHelpWeb = nullptr;
  QAction* MenuHelpVersion = nullptr;

  // The selected index of RadioGroupMode, -1 when none; setting it clamps
  // to -1..5.
  int ModeIndex() const;
  // The selected mode as the store takes it (-1 when none, which it rejects).
  brevanto::SearchMode Mode() const { return static_cast<brevanto::SearchMode>(ModeIndex()); }
  void SetModeIndex(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const QStringList& args);
  void CreateControls();
  void CreateMenus();
  void CreateEditShortcuts();
  void FormClose();
  void FormResize();
  void FormDestroy();

  void ComputeIniPath(const QStringList& args);
  void ReadSettings();
  void WriteSettings();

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
  // Gives the list and then the search box a copy of `font`.
  void SetListFont(const QFont& font);
  // Runs the opening step, then the item's command if it is enabled.
  void RunEditShortcut(QAction* item);

  // Grows the mode group and the search box with their fonts, and Panel2
  // with them, so nothing is cut off or overlaps at any font size.
  void FitControlsToFonts();

  std::string ProgramDir_;
  brevanto::ui::TAnchors* Panel2Anchors_ = nullptr;
  brevanto::TFileLayout Layout_;
};
