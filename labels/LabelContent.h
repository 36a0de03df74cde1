// What goes on the labels: one label for each row of a filled list whose
// code is settled (判定 一致, 確定, 住所を補完 or 確認済み; the rows that need
// a person only when asked), with 〒 and the code, the address, the name
// with 様 or 御中, and the customer barcode's bars.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "labels/LabelBarcode.h"

namespace brevanto::labels {

struct TLabel {
  QString code;  // "100-0013"; empty when the row has none
  QString address;
  QString name;      // with its honorific, "山田 太郎 様"; empty when none
  std::string bars;  // 67 of '1'..'4'; empty when none
};

// One row of a filled list, in UTF-8.
struct TLabelRow {
  std::string verdict;  // 判定
  std::string code;     // 郵便番号（結果）
  std::string address;  // 住所（結果）, or the column the person chose
  std::string name;
  std::string barcodeInfo;  // バーコード情報, when the list has that column
};

enum class THonorific { Auto, Sama, Onchu };

struct TLabelChoice {
  bool includeUnchecked = false;  // also the rows that need a person
  THonorific honorific = THonorific::Auto;
  bool bars = true;                 // false when the labels are too small for them
  bool listHasBarcodeInfo = false;  // take the bars from barcodeInfo
};

struct TLabelSet {
  std::vector<TLabel> labels;
  size_t leftOutUnchecked = 0;                // rows that need a person, left out
  size_t leftOutBlank = 0;                    // rows without an address nor a code
  size_t missing[kBarcodeMissingCount] = {};  // labels without bars, by why

  size_t WithoutBars() const;
};

// True for the verdicts of rows that still need a person (候補, 不一致,
// 該当なし, 不明な郵便番号, and a row not filled at all).
bool NeedsPerson(const std::string& verdict);

// The name with its honorific: 御中 for a company, an office or another
// body (株式会社, (株), 協会, 組合, 事務所...) when `honorific` is Auto, else
// 様; nothing added to a name that already ends with 様, 殿 or 御中.
QString WithHonorific(const QString& name, THonorific honorific);

// The labels of `rows`, in order. `barcodes` gives the bars of the row at
// an index when the list has no barcode column (may be empty: no bars).
TLabelSet MakeLabels(const std::vector<TLabelRow>& rows, const TLabelChoice& choice,
                     const std::function<TBarcodeAnswer(size_t index, const TLabelRow& row)>& barcodes);

}  // namespace brevanto::labels
