// The customer barcode for one label: from the list's own column バーコード
// 情報 (the code and the address number, as `fill --barcode` writes it),
// else from the label's code and address read against the store: the
// address number taken from what follows the code's town. A code that
// stands for a whole municipality (the postal data's 「以下に掲載がない場合」)
// and an address that is not of its code get none, and say why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevanto {
class TqvKadrel;
namespace lists {
class ResultAddresses;
}
}  // namespace brevanto

namespace brevanto::labels {

enum class TBarcodeMissing {
  None,            // there are bars
  NoCode,          // the row has no code
  Representative,  // the code stands for a whole municipality
  NotOfCode,       // the address does not begin with a town of its code
  CodeUnknown,     // the data holds no such code
  Unreadable,      // the list's barcode data is not a code and an address number
  ListGivesNone,   // the list's column バーコード情報 is empty for the row
  LabelTooSmall,   // the label has no room for the bars at 8 point
};
constexpr int kBarcodeMissingCount = 8;

struct TBarcodeAnswer {
  std::string bars;  // 67 of '1'..'4'; empty when none
  TBarcodeMissing missing = TBarcodeMissing::None;
};

// The bars of the list's barcode data: the 7 digits of the code (a hyphen
// after the third allowed), then the address number after a blank or a
// hyphen ("1000013-1-3-2-503", "100-0013 1-3-2-503", "1000013").
TBarcodeAnswer BarcodeOfInfo(const std::string& info);

class TLabelBarcodes {
 public:
  // The store must outlive this; the codes are indexed here.
  explicit TLabelBarcodes(const TqvKadrel& store);
  ~TLabelBarcodes();

  // `code` as NNN-NNNN or 7 digits; `address` (UTF-8) as the filled
  // list's 住所（結果） writes it: the postal service's prefecture,
  // municipality and town, then what follows the town.
  TBarcodeAnswer Of(const std::string& code, const std::string& address) const;

 private:
  const TqvKadrel& store_;
  std::unique_ptr<lists::ResultAddresses> addresses_;
  std::vector<std::pair<uint32_t, uint32_t>> areaByCode_;  // code, record
  std::vector<uint32_t> orgCodes_;
};

}  // namespace brevanto::labels
