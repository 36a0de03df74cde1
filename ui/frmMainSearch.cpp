// TFormMain: search, narrowing, history, line display and the list font.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>

#include "postal/Kadrel.h"
#include "postal/Variants.h"
#include "text/TextOperations.h"
#include "ui/ListBox.h"
#include "ui/TextCodec.h"
#include "ui/WaitCursor.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

using brevanto::ui::CurrentDialogs;
using brevanto::ui::FromCp932;
using brevanto::ui::ToCp932;

namespace {

const QString kEnterText = QStringLiteral("検索文字列を入力してください");
const QString kNotFound = QStringLiteral("見つかりませんでした");

}  // namespace

void TFormMain::ButtonSearchClick() {
  const QString text = ComboSearch->currentText();
  if (text.isEmpty()) {
    CurrentDialogs().ShowMessage(this, kEnterText);
    return;
  }
  if (!HasSearchableData()) {
    AddHistory(text);
    ClearListBoxMain();
    OfferImport();
    return;
  }
  // Held until the last message box of this command is closed.
  brevanto::ui::TWaitCursor wait;
  AddHistory(text);
  ClearListBoxMain();
  const brevanto::SearchScope scope = brevanto::ScopeOf(CheckArea->isChecked(), CheckOrganization->isChecked());
  const std::string query = QueryBytes(text);
  qvKadrel->SetSearchReadings(MenuFReadings->isChecked());
  const brevanto::SearchResult code = qvKadrel->Search(query, Mode(), scope, Matching());
  switch (code) {
    case brevanto::SearchResult::Ok:
      break;
    case brevanto::SearchResult::BadLength:
      CurrentDialogs().ShowMessage(this, QStringLiteral("検索文字列の長さがモードと合致していません"));
      return;
    case brevanto::SearchResult::OrgModeAreaScope:
      CurrentDialogs().ShowMessage(this, CheckOrganization->isEnabled()
                                             ? QStringLiteral("事業所郵便番号の欄をチェックしてください")
                                             : QStringLiteral("事業所郵便番号データがありません"));
      return;
    default:
      CurrentDialogs().ShowMessage(this, QStringLiteral("内部エラー：%1").arg(brevanto::NumberOf(code)));
      return;
  }
  NoteMissingReadings(query);
  if (qvKadrel->Results().Empty() && ShowAddressReading(query, Mode(), scope)) return;
  TVariantOffer offer = TVariantOffer::NotMade;
  if (qvKadrel->Results().Empty()) offer = OfferVariantResults(query, Mode(), scope);
  ListBoxMain->SetLines(offer == TVariantOffer::Declined ? brevanto::cp932::TStringList() : qvKadrel->Results());
  if (ListBoxMain->Count() > 0) {
    SetCountCaption(ListBoxMain->Count());
    ButtonNarrow->setEnabled(true);
  } else {
    if (offer == TVariantOffer::NotMade) CurrentDialogs().ShowMessage(this, kNotFound);
    setWindowTitle(QStringLiteral("Brevanto"));
    ButtonNarrow->setEnabled(false);
  }
}

bool TFormMain::HasSearchableData() const {
  if (!qvKadrel) return false;
  using brevanto::LoadStatus;
  const LoadStatus status = qvKadrel->Status();
  return status == LoadStatus::Both || status == LoadStatus::AreaOnly || status == LoadStatus::OrgOnly;
}

void TFormMain::OfferImport() {
  // Without any record set a search can only fail; the way out is an import,
  // unless one is already under way (its progress shows in the status bar).
  if (ImportRunning()) return;
  const QString question = QStringLiteral(
      "検索できる郵便番号データがまだありません。\r\n\r\n"
      "日本郵便の郵便番号ファイル（KEN_ALL.CSV、JIGYOSYO.CSV）をインポートしますか？");
  if (CurrentDialogs().Confirm(this, QStringLiteral("確認"), question)) MenuFImportClick();
}

void TFormMain::ButtonNarrowClick() {
  const QString text = ComboSearch->currentText();
  if (text.isEmpty()) {
    CurrentDialogs().ShowMessage(this, kEnterText);
    return;
  }
  AddHistory(text);
  // Lines hold normalised text, so the query is normalised as a search's is.
  const std::string typed = QueryBytes(text);
  std::string query = brevanto::TqvKadrel::Normalize(typed, brevanto::NormalizeKind::Organization);
  const bool variants = Matching() == brevanto::SearchMatching::Variants;
  if (variants) query = brevanto::FoldVariants(query);
  const brevanto::cp932::TStringList& lines = ListBoxMain->Lines();
  brevanto::cp932::TStringList kept;
  std::string folded;
  for (size_t i = 0; i < lines.Count(); ++i) {
    std::string_view line = lines[i];
    if (variants) {
      brevanto::FoldVariants(line, folded);
      line = folded;
    }
    if (brevanto::cp932::Contains(line, query) || ReadingKeeps(lines[i], typed)) kept.Add(lines[i]);
  }
  if (kept.Empty()) {
    CurrentDialogs().ShowMessage(this, kNotFound);
    return;
  }
  const size_t count = kept.Count();
  ListBoxMain->SetLines(std::move(kept));
  SetCountCaption(count);
}

void TFormMain::AddHistory(const QString& text) {
  if (!MenuFHistory->isChecked()) return;
  // Entries are compared exactly as typed; a text that only differs in
  // case is another entry.
  for (int i = 0; i < ComboSearch->count(); ++i)
    if (ComboSearch->itemText(i) == text) return;
  const std::string key = ToCp932(text);
  int at = 0;
  while (at < ComboSearch->count() && brevanto::cp932::CompareLines(ToCp932(ComboSearch->itemText(at)), key) <= 0) ++at;
  // Adding to the list must not change what the box shows.
  const QString shown = ComboSearch->currentText();
  ComboSearch->insertItem(at, text);
  if (ComboSearch->currentText() != shown) ComboSearch->setEditText(shown);
  MenuFHistoryClear->setEnabled(true);
}

void TFormMain::MenuFHistoryClearClick() {
  ComboSearch->clear();
  ComboSearch->clearEditText();
  MenuFHistoryClear->setEnabled(false);
}

void TFormMain::MenuFHistoryClick() {
  // The item is checkable: its mark has already been inverted here.
  if (!MenuFHistory->isChecked()) MenuFHistoryClearClick();
}

void TFormMain::ListBoxMainDblClick() {
  const int index = ListBoxMain->ItemIndex();
  if (index < 0) return;
  CurrentDialogs().ShowMessage(this, FromCp932(ListBoxMain->Lines()[static_cast<size_t>(index)]));
}

void TFormMain::MenuFFontClick() {
  // The dialog lists installed faces, so it opens on the face that draws
  // the list ("ＭＳ ゴシック" is drawn by a substitute on Linux).
  const QFont current = ListBoxMain->font();
  QFont initial = current;
  initial.setFamily(QFontInfo(current).family());
  std::optional<QFont> font = CurrentDialogs().ChooseFont(this, initial);
  if (!font) return;
  // The same face again keeps the name the list had, so the settings file
  // keeps it too until the person picks another face.
  if (font->family() == initial.family()) font->setFamily(current.family());
  SetListFont(*font);
}
