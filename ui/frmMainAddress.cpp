// TFormMain: a query that finds nothing as typed, read as a postal code
// written with its hyphen or 〒, or as an address, before spelling variants
// are offered.
#include <QCheckBox>
#include <QPushButton>

#include "postal/Kadrel.h"
#include "postal/WrittenCode.h"
#include "ui/ListBox.h"
#include "ui/TextCodec.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

bool TFormMain::ShowAddressReading(const std::string& query, brevanto::SearchMode mode, brevanto::SearchScope scope) {
  using brevanto::SearchMode;
  if (mode != SearchMode::All && mode != SearchMode::Address) return false;
  // "100-0005" and "〒100-0005" are the code 1000005 in the mode 全体 too.
  if (mode == SearchMode::All) {
    const std::string normal = brevanto::TqvKadrel::Normalize(query, brevanto::NormalizeKind::Organization);
    const std::string digits = brevanto::CodeDigitsAsWritten(normal);
    if (digits != normal && digits.size() == 7 &&
        qvKadrel->Search(digits, SearchMode::All, scope, Matching()) == brevanto::SearchResult::Ok &&
        !qvKadrel->Results().Empty()) {
      ListBoxMain->SetLines(qvKadrel->Results());
      SetCountCaption(ListBoxMain->Count());
      ButtonNarrow->setEnabled(true);
      return true;
    }
  }
  if (!CheckArea->isChecked() || qvKadrel->AreaCount() == 0) return false;
  const brevanto::AddressAnswer answer = qvKadrel->ResolveAddress(query);
  using Kind = brevanto::AddressAnswer::Kind;
  if (answer.kind == Kind::DigitalAddress) {
    brevanto::ui::CurrentDialogs().ShowMessage(
        this, QStringLiteral("「%1」は日本郵便のデジタルアドレスです。\r\n\r\n"
                             "デジタルアドレスを住所に変換できるのは日本郵便のWebサービスだけです。"
                             "このプログラムは通信しないため、調べることができません。")
                  .arg(brevanto::ui::FromCp932(query)));
    setWindowTitle(QStringLiteral("Brevanto"));
    ButtonNarrow->setEnabled(false);
    return true;
  }
  if (answer.records.empty()) return false;
  brevanto::cp932::TStringList lines;
  for (uint32_t record : answer.records) lines.Add(qvKadrel->AreaResultLine(record));
  ListBoxMain->SetLines(std::move(lines));
  const QString what = answer.kind == Kind::Exact ? QStringLiteral("住所として") : QStringLiteral("候補");
  // Why the answer is candidates, so that nobody takes the first for sure.
  QString why;
  if (answer.kind == Kind::Candidates) {
    using Reason = brevanto::AddressAnswer::Reason;
    switch (answer.reason) {
      case Reason::UnknownTown:
        why = QStringLiteral("・町域にない地名「%1」").arg(brevanto::ui::FromCp932(answer.leftOver));
        break;
      case Reason::NoTown:
        why = QStringLiteral("・町域の記載なし");
        break;
      case Reason::BlockNeeded:
        why = QStringLiteral("・番地・階で分かれる町域");
        break;
      case Reason::SeveralPlaces:
        why = QStringLiteral("・複数の地域に当てはまる");
        break;
      default:
        break;
    }
  }
  // An address from before a merger: the caption says what it is now.
  QString old;
  if (!answer.formerMunicipality.empty())
    old = QStringLiteral("・旧住所: %1 → %2（%3）")
              .arg(brevanto::ui::FromCp932(answer.formerMunicipality), brevanto::ui::FromCp932(answer.currentMunicipality),
                   QString::fromStdString(answer.mergedOn));
  setWindowTitle(QStringLiteral("Brevanto（%1 %2件%3%4）").arg(what).arg(ListBoxMain->Count()).arg(why, old));
  ButtonNarrow->setEnabled(true);
  return true;
}
