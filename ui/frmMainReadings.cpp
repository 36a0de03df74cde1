// TFormMain: search by reading. The 機能 menu's switch (kept as Readings in
// the settings file) lets a query in kana or romaji also find records by
// their reading; narrowing keeps a line as such a search would have found
// it; the Edit menu copies the selected record's reading. A data folder
// imported before readings were kept is searched by its text, and the first
// reading query there says, once, that a new import brings them.
#include <QAction>

#include "postal/Kadrel.h"
#include "postal/reading/ReadingStore.h"
#include "text/RomajiTyping.h"
#include "ui/TextCodec.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

std::string TFormMain::QueryBytes(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  return brevanto::ui::ToCp932(QString::fromStdString(
      brevanto::RomajiWithoutMacrons(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())))));
}

bool TFormMain::ReadingKeeps(std::string_view line, const std::string& query) const {
  return MenuFReadings->isChecked() && qvKadrel && qvKadrel->ReadingHolds(line, query);
}

std::string TFormMain::ReadingOfLine(std::string_view line) const {
  return qvKadrel ? qvKadrel->ReadingOf(line) : std::string();
}

void TFormMain::NoteMissingReadings(const std::string& query) {
  if (ReadingsNoted || !MenuFReadings->isChecked() || !qvKadrel || qvKadrel->HasReadings()) return;
  const brevanto::TReadingQuery rq =
      brevanto::ReadingQueryOf(brevanto::TqvKadrel::Normalize(query, brevanto::NormalizeKind::Organization));
  if (rq.kind == brevanto::TReadingQuery::None) return;
  ReadingsNoted = true;
  brevanto::ui::CurrentDialogs().ShowMessage(
      this,
      QStringLiteral("この郵便番号データには読みがないため、読み（ひらがな・カタカナ・ローマ字）では検索できません。"
                     "郵便番号ファイルをもう一度インポートすると、読みでも検索できるようになります"));
}
