// TFormMain: matching by spelling variants. The 機能 menu's item makes every
// search and narrowing match by variants; with it off, a search that finds
// nothing as typed offers what a search by variants finds.
#include <QAction>

#include "postal/Kadrel.h"
#include "ui/dialogs/DialogsAndClipboard.h"
#include "ui/frmMain.h"

brevanto::SearchMatching TFormMain::Matching() const {
  return MenuFVariants->isChecked() ? brevanto::SearchMatching::Variants : brevanto::SearchMatching::Exact;
}

TFormMain::TVariantOffer TFormMain::OfferVariantResults(const std::string& query, brevanto::SearchMode mode,
                                                        brevanto::SearchScope scope) {
  using brevanto::SearchMode;
  // Codes have no variants, and under the item the search was by variants.
  const bool textMode = mode == SearchMode::All || mode == SearchMode::Address || mode == SearchMode::Organization;
  if (!textMode || Matching() == brevanto::SearchMatching::Variants) return TVariantOffer::NotMade;
  if (qvKadrel->Search(query, mode, scope, brevanto::SearchMatching::Variants) != brevanto::SearchResult::Ok ||
      qvKadrel->Results().Empty())
    return TVariantOffer::NotMade;
  const QString question =
      QStringLiteral("見つかりませんでした。表記ゆれを区別しないと %1 件見つかります。表示しますか？")
          .arg(qvKadrel->Results().Count());
  return brevanto::ui::CurrentDialogs().Confirm(this, QStringLiteral("確認"), question) ? TVariantOffer::Shown
                                                                                        : TVariantOffer::Declined;
}
