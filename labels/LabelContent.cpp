// Making the labels of a filled list's rows.
#include "labels/LabelContent.h"

namespace brevanto::labels {

size_t TLabelSet::WithoutBars() const {
  size_t n = 0;
  for (int i = 1; i < kBarcodeMissingCount; ++i) n += missing[i];
  return n;
}

bool NeedsPerson(const std::string& verdict) {
  return !(verdict == "一致" || verdict == "確定" || verdict == "住所を補完" || verdict == "確認済み");
}

QString WithHonorific(const QString& name, THonorific honorific) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return {};
  for (const char16_t* own : {u"様", u"殿", u"御中", u"さま"})
    if (trimmed.endsWith(QString::fromUtf16(own))) return trimmed;
  bool body = honorific == THonorific::Onchu;
  if (honorific == THonorific::Auto) {
    // Words that name a company or another body, anywhere in the name.
    static const char16_t* const words[] = {
        u"会社",   u"(株)",     u"（株）", u"㈱",         u"(有)", u"（有）", u"㈲",   u"法人", u"協会",   u"組合",
        u"事務所", u"役所",     u"役場",   u"学校",       u"大学", u"病院",   u"医院", u"商店", u"工業",   u"商事",
        u"銀行",   u"センター", u"事業所", u"営業所",     u"支店", u"本店",   u"支社", u"本社", u"研究所", u"委員会",
        u"財団",   u"社団",     u"団体",   u"クリニック", u"放送", u"新聞",   u"基金", u"機構", u"公社",   u"公団",
        u"郵便局", u"税務署",   u"警察",   u"消防",       u"支庁", u"事務局"};
    for (const char16_t* w : words)
      if (trimmed.contains(QString::fromUtf16(w))) body = true;
    // A name that ends as a body's does (札幌店, 総務部, 互助会, 国税庁); a
    // person's name does not end so, and a single kanji inside one is no
    // sign (阿部 一郎).
    static const char16_t ends[] = u"局庁署所会社部課係室店館院校団省府場庫";
    if (!trimmed.isEmpty() && QStringView(ends).contains(trimmed.back())) body = true;
  }
  return trimmed + (body ? QStringLiteral(" 御中") : QStringLiteral(" 様"));
}

namespace {

QString CodeText(const std::string& code) {
  std::string digits;
  for (const char c : code)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() != 7) return {};
  return QString::fromStdString(digits.substr(0, 3) + "-" + digits.substr(3));
}

}  // namespace

TLabelSet MakeLabels(const std::vector<TLabelRow>& rows, const TLabelChoice& choice,
                     const std::function<TBarcodeAnswer(size_t, const TLabelRow&)>& barcodes) {
  TLabelSet set;
  for (size_t index = 0; index < rows.size(); ++index) {
    const TLabelRow& row = rows[index];
    if (row.address.empty() && row.code.empty()) {
      ++set.leftOutBlank;
      continue;
    }
    if (NeedsPerson(row.verdict) && !choice.includeUnchecked) {
      ++set.leftOutUnchecked;
      continue;
    }
    TLabel label;
    label.code = CodeText(row.code);
    label.address = QString::fromStdString(row.address).trimmed();
    label.name = WithHonorific(QString::fromStdString(row.name), choice.honorific);
    TBarcodeAnswer bars;
    if (!choice.bars) bars.missing = TBarcodeMissing::LabelTooSmall;
    else if (label.code.isEmpty()) bars.missing = TBarcodeMissing::NoCode;
    else if (choice.listHasBarcodeInfo) bars = BarcodeOfInfo(row.barcodeInfo);
    else if (barcodes) bars = barcodes(index, row);
    else bars.missing = TBarcodeMissing::NotCertain;
    label.bars = std::move(bars.bars);
    ++set.missing[static_cast<int>(bars.missing)];
    set.labels.push_back(std::move(label));
  }
  set.missing[0] = 0;
  return set;
}

}  // namespace brevanto::labels
