// TFormList: the summary line, the review of a row, copying cells, saving
// the list, the window's settings, and how a list's errors are worded.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "files/IniFile.h"
#include "files/StoreError.h"
#include "lists/ListFiller.h"
#include "postal/Kadrel.h"
#include "tables/SafeOutput.h"
#include "tables/TableError.h"
#include "tables/TableWriter.h"
#include "ui/ErrorText.h"
#include "ui/TextCodec.h"
#include "ui/WaitCursor.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/list/ListFillRun.h"
#include "ui/list/ListModel.h"
#include "ui/list/ListSaveRun.h"
#include "ui/list/frmList.h"

namespace brevanto::ui {

namespace {

// The save dialog's formats, in the order offered.
struct TSaveFormat {
  const char* filter;
  const char* extension;
  bool xlsx;
  char separator;
  bool ods = false;
};
const TSaveFormat kSaveFormats[] = {
    {"Excel ブック (*.xlsx)", "xlsx", true, ','},
    {"CSV UTF-8 BOM付き (*.csv)", "csv", false, ','},
    {"CSV Shift_JIS (*.csv)", "csv", false, ','},
    {"タブ区切り (*.tsv)", "tsv", false, '\t'},
    {"OpenDocument スプレッドシート (*.ods)", "ods", false, ',', true},  // an .ods list's own, edited
};
constexpr int kShiftJisCsv = 2;
constexpr int kTsv = 3;
constexpr int kOds = 4;

const char kSection[] = "ListWindow";

// `workbook`: the extension of the workbook format, "xlsm" for a copy of
// a workbook with macros.
QStringList SaveFilters(const QString& workbook) {
  QStringList filters;
  for (const TSaveFormat& f : kSaveFormats) filters << QString::fromUtf8(f.filter);
  if (workbook == QLatin1String("xlsm")) filters[0] = QStringLiteral("Excel マクロ有効ブック (*.xlsm)");
  return filters;
}

// The extensions a name saved in `format` keeps; the first is added to a
// name that ends in none of them.
QStringList SaveExtensions(int format, const QString& workbook) {
  if (format == 0) return {workbook};
  const QString own = QLatin1String(kSaveFormats[format].extension);
  if (format == kOds) return {own};
  return {own, QStringLiteral("txt")};
}

// A folder kept in the CP932 settings file only when CP932 holds its name.
bool FitsSettings(const QString& text) { return FromCp932(ToCp932(text)) == text; }

// A field as a spreadsheet pastes it from tab-separated text: quoted when
// it holds a tab, a line break or a quote.
QString PastedField(QString text) {
  if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
      !text.contains(QLatin1Char('"')))
    return text;
  text.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

// The list's errors in Japanese, naming the file.
QString TableErrorText(const QString& path, const std::exception& e) {
  const QString name = QDir::toNativeSeparators(path);
  if (const auto* table = dynamic_cast<const tables::TableError*>(&e)) {
    const QString where = table->Line() ? QStringLiteral("（%1行目）").arg(table->Line()) : QString();
    return QStringLiteral("「%1」を一覧ファイルとして読めませんでした%2\n%3")
        .arg(name, where, QString::fromStdString(table->Detail()));
  }
  if (dynamic_cast<const StoreError*>(&e)) return JapaneseErrorText(e);
  return QStringLiteral("「%1」: %2").arg(name, JapaneseErrorText(e));
}

void TFormList::ShowSummary() {
  QString text;
  if (Model_->Filled()) {
    const TListModel::TCounts counts = Model_->Counts();
    using lists::Verdict;
    const Verdict order[] = {Verdict::Match,     Verdict::Confirmed, Verdict::AddressFilled, Verdict::Candidates,
                             Verdict::Mismatch,  Verdict::NotFound,  Verdict::UnknownCode};
    QStringList parts;
    for (const Verdict v : order)
      parts << QStringLiteral("%1 %2").arg(QString::fromUtf8(lists::VerdictWord(v))).arg(counts.byVerdict[static_cast<int>(v)]);
    parts << QStringLiteral("確認済み %1").arg(counts.reviewed);
    size_t needing = 0;
    for (int r = 0; r < Model_->rowCount(); ++r) needing += Model_->NeedsPerson(r) ? 1 : 0;
    text = parts.join(QStringLiteral("　")) + QStringLiteral("　（要確認 %1行）").arg(needing);
    // The engine is the worker's while a run lasts.
    if (!Running() && Engine_->store) {
      const QString date = QString::fromStdString(Engine_->store->AreaDate());
      text += QStringLiteral("　郵便番号データ: ") + (date.isEmpty() ? QStringLiteral("日付不明") : date);
    }
  } else if (!InputPath_.isEmpty()) {
    text = QStringLiteral("%1行。住所の列と郵便番号の列を確かめて「実行」を押してください").arg(Model_->rowCount());
  } else {
    text = QStringLiteral("「開く」で一覧ファイル（CSV、TSV、Excel ブック、ODS）を開いてください");
  }
  LabelSummary->setText(text);
}

void TFormList::CheckReviewOnlyClick() { Filter_->SetOnlyNeedingPerson(CheckReviewOnly->isChecked()); }

void TFormList::TableActivated(const QModelIndex& index) {
  if (Running() || !Model_->Filled() || !Engine_->filler || !index.isValid()) return;
  const int row = Filter_->mapToSource(index).row();
  const TRowState& state = Model_->State(row);
  if (state.verdict != lists::Verdict::Candidates && state.verdict != lists::Verdict::Mismatch) return;
  lists::FillOptions options;
  options.columns = Filled_;
  std::vector<lists::RowChoice> choices;
  try {
    choices = Engine_->filler->Choices(Model_->Rows()[static_cast<size_t>(row)], Model_->Encoding(), options);
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, JapaneseErrorText(e));
    return;
  }
  if (choices.empty()) return;
  QStringList items;
  int current = 0;
  const std::string shownCode = state.added.size() > 1 ? state.added[1] : std::string();
  for (size_t i = 0; i < choices.size(); ++i) {
    const auto& c = choices[i];
    const std::string dashed = c.code.substr(0, 3) + "-" + c.code.substr(3);
    QString item = QString::fromStdString(dashed + "  " + c.address);
    // What tells candidates of one town apart is the data's note on each
    // ("(1〜19丁目)"), which the address written leaves out.
    const QString record = QString::fromStdString(c.record);
    if (!record.isEmpty() && !QString::fromStdString(c.address).startsWith(record)) item += QStringLiteral("　［") + record + QStringLiteral("］");
    if (c.given) item += QStringLiteral("（入力の郵便番号）");
    items << item;
    if (dashed == shownCode) current = static_cast<int>(i);
  }
  const QString text = QStringLiteral("%1行目の郵便番号と住所を選んでください\n%2")
                           .arg(Model_->Rows()[static_cast<size_t>(row)].line)
                           .arg(state.added.size() > 3 ? QString::fromStdString(state.added[3]) : QString());
  const std::optional<int> chosen = CurrentDialogs().ChooseItem(this, windowTitle(), text, items, current);
  if (!chosen || *chosen < 0 || static_cast<size_t>(*chosen) >= choices.size()) return;
  const lists::RowChoice& c = choices[static_cast<size_t>(*chosen)];
  Model_->SetReviewed(row, c.code, c.address);
  ReviewUnsaved_ = true;
}

void TFormList::CopySelection() {
  const QModelIndexList selected = TableRows->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return;
  // The selected cells as a block: rows in order, the columns between the
  // leftmost and the rightmost, unselected cells empty.
  std::map<int, std::map<int, QString>> cells;
  int left = selected.front().column(), right = left;
  for (const QModelIndex& i : selected) {
    cells[i.row()][i.column()] = i.data().toString();
    left = std::min(left, i.column());
    right = std::max(right, i.column());
  }
  QString text;
  for (const auto& [row, columns] : cells) {
    QStringList fields;
    for (int c = left; c <= right; ++c) {
      const auto found = columns.find(c);
      fields << (found == columns.end() ? QString() : PastedField(found->second));
    }
    text += fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  CurrentDialogs().SetClipboardText(text);
}

void TFormList::ButtonSaveClick() {
  if (Running() || !Model_->Filled()) return;
  const QFileInfo input(InputPath_);
  // The input's own format, unless its name says none of them (a .txt
  // file): then the format saved last.
  int format = InputFormat_;
  if (input.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 && SaveFormat_ >= 0) format = SaveFormat_;
  // A workbook saved as a workbook is the same workbook: with macros, an .xlsm.
  const QString workbook = InputFormat_ == 0 ? InputWorkbookExtension_ : QStringLiteral("xlsx");
  const QStringList filters = SaveFilters(workbook);
  TFileDialogState state;
  state.Directory = !SaveFolder_.isEmpty() && QFileInfo(SaveFolder_).isDir() ? SaveFolder_ : input.absolutePath();
  state.FileName =
      input.completeBaseName() + QString::fromUtf8(lists::kFilledListMark) + SaveExtensions(format, workbook)[0];
  state.Filter = filters[format];
  const std::optional<TFileChoice> choice = CurrentDialogs().SaveFile(this, filters, state);
  if (!choice) return;
  format = std::max(0, static_cast<int>(filters.indexOf(choice->Filter)));
  const TSaveFormat& f = kSaveFormats[format];
  QString path = choice->File;
  // A name typed with an extension of the format keeps it; any other gets
  // the format's ("x.xlsm" stays so for a workbook with macros).
  const QStringList extensions = SaveExtensions(format, workbook);
  if (!extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) path += QLatin1Char('.') + extensions[0];
  const std::string out = QFile::encodeName(path).toStdString();
  const std::string in = QFile::encodeName(InputPath_).toStdString();
  if (QFileInfo(path).absoluteFilePath() == InputPath_ || tables::SameFile(in, out)) {
    CurrentDialogs().ShowMessage(
        this, QStringLiteral("「%1」は開いている一覧ファイルそのものです。一覧ファイルは上書きしません。別の名前で保存してください")
                  .arg(QDir::toNativeSeparators(path)));
    return;
  }
  SaveFolder_ = QFileInfo(path).absolutePath();
  SaveFormat_ = format;

  tables::OutputOptions outputOptions;
  outputOptions.xlsx = f.xlsx;
  outputOptions.separator = f.separator;
  // CSV says its encoding; tab-separated text keeps the list's own.
  outputOptions.encoding = format == kShiftJisCsv || (format == kTsv && Model_->Encoding() == tables::TextEncoding::Cp932)
                      ? tables::TextEncoding::Cp932
                      : tables::TextEncoding::Utf8Bom;
  if (format == kTsv && tables::IsUtf16Encoding(Model_->Encoding())) outputOptions.encoding = Model_->Encoding();
  if (!SheetName_.isEmpty()) outputOptions.sheetName = SheetName_.toStdString();
  // A workbook saved as a workbook is the same workbook, its sheet edited.
  if (f.xlsx && InputFormat_ == 0) outputOptions.sourceWorkbook = in;
  outputOptions.ods = f.ods;
  if (f.ods && InputFormat_ == kOds) outputOptions.sourceWorkbook = in;
  if (Filled_.codeColumn != lists::kNoColumn) outputOptions.textColumns.push_back(Filled_.codeColumn);
  // A copy of the list is never more open than the list.
  struct stat inputStat {};
  if (::stat(in.c_str(), &inputStat) == 0) outputOptions.file.widestMode = inputStat.st_mode & 0777;
  outputOptions.file.othersOfItsKind = lists::NamedAsFilledList;
  // Written on a worker thread: a workbook of a few hundred thousand rows
  // takes seconds, and the window stays live meanwhile.
  SavePath_ = path;
  Save_ = new TListSaveRun(*Model_, outputOptions, out, Filled_.width, format != kShiftJisCsv, this);
  connect(Save_, &TListSaveRun::Finished, this, &TFormList::SaveFinished);
  ProgressFill->setValue(0);
  ProgressFill->setFormat(QStringLiteral("保存中..."));
  SaveTimer_->start();
  UpdateControls();
}

void TFormList::ShowSaveProgress() {
  if (!Save_ || Model_->rowCount() == 0) return;
  ProgressFill->setFormat(QStringLiteral("保存中 %1行").arg(Save_->RowsWritten()));
  ProgressFill->setValue(static_cast<int>(Save_->RowsWritten() * 1000 / static_cast<size_t>(Model_->rowCount())));
}

void TFormList::SaveFinished() {
  std::unique_ptr<TListSaveRun> save(Save_);
  Save_ = nullptr;
  SaveTimer_->stop();
  if (!save) return;
  const QString name = QDir::toNativeSeparators(SavePath_);
  try {
    save->Check();
    ReviewUnsaved_ = false;
    if (save->BecameUtf8())
      CurrentDialogs().ShowMessage(
          this, QStringLiteral("Shift_JIS で表せない文字があるため「%1」は UTF-8（BOM付き）で保存しました").arg(name));
  } catch (const tables::NeedsUnicode&) {
    CurrentDialogs().ShowMessage(
        this, QStringLiteral("Shift_JIS で表せない文字があるため「%1」を保存できませんでした。CSV UTF-8 BOM付きか Excel "
                             "ブックで保存してください")
                  .arg(name));
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, QStringLiteral("保存できませんでした\n") + TableErrorText(SavePath_, e));
  }
  save.reset();
  UpdateControls();
  emit SaveEnded();
  if (CloseWhenSaved_) {
    CloseWhenSaved_ = false;
    close();
  }
}

void TFormList::ReadSettings() {
  const TIniFile ini(IniPath_);
  OpenFolder_ = FromCp932(ini.ReadString(kSection, "OpenFolder", ""));
  SaveFolder_ = FromCp932(ini.ReadString(kSection, "SaveFolder", ""));
  SaveFormat_ = ini.ReadInteger(kSection, "Format", -1);
  if (SaveFormat_ < -1 || SaveFormat_ >= static_cast<int>(std::size(kSaveFormats))) SaveFormat_ = -1;
  const int width = ini.ReadInteger(kSection, "Width", 0), height = ini.ReadInteger(kSection, "Height", 0);
  if (width > 0 && height > 0) {
    move(ini.ReadInteger(kSection, "Left", x()), ini.ReadInteger(kSection, "Top", y()));
    resize(width, height);
  }
}

void TFormList::WriteSettings() {
  try {
    if (PrepareSettingsDir_) PrepareSettingsDir_();
    TIniFile ini(IniPath_);
    if (!OpenFolder_.isEmpty() && FitsSettings(OpenFolder_)) ini.WriteString(kSection, "OpenFolder", ToCp932(OpenFolder_));
    if (!SaveFolder_.isEmpty() && FitsSettings(SaveFolder_)) ini.WriteString(kSection, "SaveFolder", ToCp932(SaveFolder_));
    if (SaveFormat_ >= 0) ini.WriteInteger(kSection, "Format", SaveFormat_);
    ini.WriteInteger(kSection, "Top", y());
    ini.WriteInteger(kSection, "Left", x());
    ini.WriteInteger(kSection, "Width", width());
    ini.WriteInteger(kSection, "Height", height());
    ini.UpdateFile();
  } catch (const std::exception& e) {
    CurrentDialogs().ShowMessage(this, QStringLiteral("設定ファイルを保存できませんでした\n") + JapaneseErrorText(e));
  }
}

}  // namespace brevanto::ui
