// The customer barcode for one label: from the list's own column バーコード
// 情報 (the code and the address number, as `fill --barcode` writes it),
// else from the label's code and address read against the store, by the
// rules fill --barcode follows (lists/AddressBarcode.h). A label without
// bars says why.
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
  None,              // there are bars
  NoCode,            // the row has no code
  NotCertain,        // the row's code is not certain (a row 要確認 printed), or not in the data
  Representative,    // a representative code (以下に掲載がない場合) gets none
  NoAddress,         // no address to take the address number from
  TownNotInAddress,  // the code's town is not in the address
  NoBoxNumber,       // a post-office box group code without the box's number
  Unreadable,        // the list's barcode data is not a code and an address number
  ListGivesNone,     // the list's column バーコード情報 is empty for the row
  LabelTooSmall,     // the label has no room for the bars at 8 point
};
constexpr int kBarcodeMissingCount = 10;

// Why a label has no bars, in English for the command line and in
// Japanese for the window.
const char* MissingText(TBarcodeMissing why);
const char* MissingTextJapanese(TBarcodeMissing why);

struct TBarcodeAnswer {
  std::string bars;  // 67 of '1'..'4'; empty when none
  TBarcodeMissing missing = TBarcodeMissing::None;
};

// The bars of the list's barcode data: the 7 digits of the code (a hyphen
// after the third allowed), then the address number, directly or after a
// blank ("10000131-3-2-503", "100-0013 1-3-2-503", "1008307").
TBarcodeAnswer BarcodeOfInfo(const std::string& info);

class TLabelBarcodes {
 public:
  // The store must outlive this; the codes are indexed here.
  explicit TLabelBarcodes(const TqvKadrel& store);
  ~TLabelBarcodes();

  // `code` as NNN-NNNN or 7 digits; `address` (UTF-8) as the filled
  // list's 住所（結果） writes it; `certain` whether the row's code is
  // settled (一致, 確定, 住所を補完, 確認済み).
  TBarcodeAnswer Of(const std::string& code, const std::string& address, bool certain) const;

 private:
  const TqvKadrel& store_;
  std::unique_ptr<lists::ResultAddresses> addresses_;
  std::vector<std::pair<std::string, uint32_t>> areaByCode_;  // code, record
  std::vector<std::string> orgCodes_;
};

}  // namespace brevanto::labels
