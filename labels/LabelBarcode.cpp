// The customer barcode for a label, from the list or from the store.
#include "labels/LabelBarcode.h"

#include <algorithm>
#include <stdexcept>

#include "lists/AddressBarcode.h"
#include "lists/ResultAddress.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndex.h"
#include "postal/barcode/CustomerBarcode.h"
#include "text/StringList.h"

namespace brevanto::labels {

namespace {

// "1000013" or "100-0013" (after a 〒) at the start of `text`: the 7 digits,
// `end` set after them; "" when they are not there.
std::string CodeAtStart(const std::string& text, size_t& end) {
  std::string digits;
  size_t i = text.compare(0, 3, "〒") == 0 ? 3 : 0;
  for (; i < text.size() && digits.size() < 7; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits += c;
    else if (!(c == '-' && digits.size() == 3)) break;
  }
  end = i;
  return digits.size() == 7 ? digits : std::string();
}

TBarcodeMissing MissingOf(lists::NoBarcode why) {
  switch (why) {
    case lists::NoBarcode::None:
      return TBarcodeMissing::None;
    case lists::NoBarcode::NotCertain:
      return TBarcodeMissing::NotCertain;
    case lists::NoBarcode::Representative:
      return TBarcodeMissing::Representative;
    case lists::NoBarcode::NoAddress:
      return TBarcodeMissing::NoAddress;
    case lists::NoBarcode::TownNotInAddress:
      return TBarcodeMissing::TownNotInAddress;
    case lists::NoBarcode::NoBoxNumber:
      return TBarcodeMissing::NoBoxNumber;
  }
  return TBarcodeMissing::NotCertain;
}

}  // namespace

const char* MissingText(TBarcodeMissing why) {
  switch (why) {
    case TBarcodeMissing::None:
      return "";
    case TBarcodeMissing::NoCode:
      return "no postal code";
    case TBarcodeMissing::NotCertain:
      return "the postal code is not certain";
    case TBarcodeMissing::Representative:
      return "a representative code (以下に掲載がない場合) gets no barcode";
    case TBarcodeMissing::NoAddress:
      return "no address to take the address number from";
    case TBarcodeMissing::TownNotInAddress:
      return "the code's town is not in the address";
    case TBarcodeMissing::NoBoxNumber:
      return "a post-office box group code without the box's number";
    case TBarcodeMissing::Unreadable:
      return "the list's バーコード情報 is not a code and an address number";
    case TBarcodeMissing::ListGivesNone:
      return "the list's バーコード情報 is empty";
    case TBarcodeMissing::LabelTooSmall:
      return "the label is too small for the bars";
  }
  return "";
}

const char* MissingTextJapanese(TBarcodeMissing why) {
  switch (why) {
    case TBarcodeMissing::None:
      return "";
    case TBarcodeMissing::NoCode:
      return "郵便番号なし";
    case TBarcodeMissing::NotCertain:
      return "郵便番号が確かでない";
    case TBarcodeMissing::Representative:
      return "代表の郵便番号（以下に掲載がない場合）";
    case TBarcodeMissing::NoAddress:
      return "住所なし";
    case TBarcodeMissing::TownNotInAddress:
      return "住所に郵便番号の町域がない";
    case TBarcodeMissing::NoBoxNumber:
      return "私書箱の番号がない";
    case TBarcodeMissing::Unreadable:
      return "バーコード情報が読めない";
    case TBarcodeMissing::ListGivesNone:
      return "バーコード情報が空";
    case TBarcodeMissing::LabelTooSmall:
      return "ラベルが小さすぎる";
  }
  return "";
}

TBarcodeAnswer BarcodeOfInfo(const std::string& info) {
  size_t from = info.find_first_not_of(' ');
  if (from == std::string::npos) return {{}, TBarcodeMissing::ListGivesNone};
  size_t end = 0;
  const std::string rest = info.substr(from);
  const std::string code = CodeAtStart(rest, end);
  if (code.empty()) return {{}, TBarcodeMissing::Unreadable};
  std::string number = rest.substr(end);
  if (!number.empty() && (number[0] == ' ' || number[0] == '\t')) number.erase(0, 1);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  try {
    return {barcode::EncodeCustomerBarcode(code, number).bars, TBarcodeMissing::None};
  } catch (const std::invalid_argument&) {
    return {{}, TBarcodeMissing::Unreadable};
  }
}

TLabelBarcodes::TLabelBarcodes(const TqvKadrel& store)
    : store_(store), addresses_(std::make_unique<lists::ResultAddresses>(store.AddressReader())) {
  const auto& index = store.AddressReader().Index();
  areaByCode_.reserve(index.RecordCount());
  for (uint32_t r = 0; r < index.RecordCount(); ++r) areaByCode_.emplace_back(std::string(index.Code(r)), r);
  std::sort(areaByCode_.begin(), areaByCode_.end());
  const std::vector<std::string_view> org = cp932::LineViews(store.OrgText().Text());
  for (size_t i = 0; i + 2 < org.size(); i += 3) orgCodes_.emplace_back(org[i]);
  std::sort(orgCodes_.begin(), orgCodes_.end());
}

TLabelBarcodes::~TLabelBarcodes() = default;

TBarcodeAnswer TLabelBarcodes::Of(const std::string& codeText, const std::string& address, bool certain) const {
  size_t end = 0;
  const std::string code = CodeAtStart(codeText, end);
  if (code.empty()) return {{}, TBarcodeMissing::NoCode};
  lists::BarcodeFacts facts;
  facts.code = code;
  facts.written = address;
  facts.hasAddress = !address.empty();
  auto it = std::lower_bound(areaByCode_.begin(), areaByCode_.end(), std::make_pair(code, uint32_t{0}));
  const bool area = it != areaByCode_.end() && it->first == code;
  if (area) {
    facts.certain = certain;
    facts.representative = lists::IsRepresentativeAreaCode(code);
    // A town split by 丁目 has a record for each part: the one whose town
    // the address names.
    for (; it != areaByCode_.end() && it->first == code && !facts.townFound; ++it) {
      const lists::AddressParts parts = addresses_->Of(it->second, address);
      facts.townFound = parts.townFound;
      facts.afterTown = parts.afterTown;
    }
  } else if (std::binary_search(orgCodes_.begin(), orgCodes_.end(), code)) {
    facts.certain = certain;
    facts.organisation = true;
  } else {
    facts.givenOutsideData = code;  // a post office's group code for its boxes, else unknown
  }
  const lists::AddressBarcode made = lists::BarcodeOf(facts);
  if (made.why != lists::NoBarcode::None) return {{}, MissingOf(made.why)};
  return {made.barcode.bars, TBarcodeMissing::None};
}

}  // namespace brevanto::labels
