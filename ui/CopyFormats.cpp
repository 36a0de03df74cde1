// The rows of the copy-format table.
#include "ui/CopyFormats.h"

#include <QString>

namespace brevanto::ui {

namespace {

// The full texts end with a line break only when a name follows the address.
std::string OrganizationTail(const TResultLineParts& p) {
  return p.Organization.empty() ? std::string() : "\r\n" + p.Organization + "\r\n";
}

}  // namespace

const std::vector<TCopyFormat>& CopyFormats() {
  static const std::vector<TCopyFormat> formats{
      {"MenuEditCopyCode", "郵便番号をコピー(&C)", Qt::CTRL | Qt::Key_C, false,
       [](const TResultLineParts& p) { return p.Code; }},
      {"MenuEditCopyCodeWithBar", "郵便番号を「-」付きでコピー(&B)", Qt::CTRL | Qt::Key_B, false,
       [](const TResultLineParts& p) { return p.CodeWithBar; }},
      {"MenuEditCopyAddress", "住所をコピー(&A)", Qt::CTRL | Qt::Key_A, false,
       [](const TResultLineParts& p) { return p.Address; }},
      {"MenuEditCopyOrganization", "事業所名をコピー(&O)", Qt::CTRL | Qt::Key_O, true,
       [](const TResultLineParts& p) { return p.Organization; }},
      {"MenuEditCopyAll", "すべてコピー(&N)", Qt::CTRL | Qt::Key_N, false,
       [](const TResultLineParts& p) { return p.Code + "\r\n" + p.Address + OrganizationTail(p); }},
      {"MenuEditCopyAllWithBar", "すべてコピー「-」付き(&M)", Qt::CTRL | Qt::Key_M, false,
       [](const TResultLineParts& p) { return p.CodeWithBar + "\r\n" + p.Address + OrganizationTail(p); }},
      // In full-width katakana, as forms ask for furigana.
      {"MenuEditCopyReading", "読みをコピー", QKeyCombination(), false,
       [](const TResultLineParts& p) { return p.Reading; }, true},
  };
  return formats;
}

const TCopyFormat* FindCopyFormat(const QString& name) {
  for (const TCopyFormat& f : CopyFormats())
    if (name == QLatin1String(f.Name)) return &f;
  return nullptr;
}

}  // namespace brevanto::ui
