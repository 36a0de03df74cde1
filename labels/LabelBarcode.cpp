// The customer barcode for a label, from the list or from the store.
#include "labels/LabelBarcode.h"

#include <algorithm>
#include <stdexcept>

#include "lists/ResultAddress.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndex.h"
#include "postal/barcode/CustomerBarcode.h"
#include "text/Cp932.h"
#include "text/StringList.h"

namespace brevanto::labels {

namespace {

constexpr uint32_t kNoCode = 0xFFFFFFFF;

// "1000013" or "100-0013" at the start of `text`: the 7 digits and where
// they end; kNoCode when it is not there.
uint32_t CodeAtStart(const std::string& text, size_t& end) {
  std::string digits;
  size_t i = 0;
  if (text.compare(0, 3, "〒") == 0) i = 3;
  for (; i < text.size() && digits.size() < 7; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits += c;
    else if (!(c == '-' && digits.size() == 3)) break;
  }
  end = i;
  if (digits.size() != 7) return kNoCode;
  return static_cast<uint32_t>(std::stoul(digits));
}

std::string Digits7(uint32_t code) {
  std::string s = std::to_string(code);
  return std::string(7 - s.size(), '0') + s;
}

TBarcodeAnswer Encoded(const std::string& code, const std::string& number, TBarcodeMissing otherwise) {
  try {
    return {barcode::EncodeCustomerBarcode(code, number).bars, TBarcodeMissing::None};
  } catch (const std::invalid_argument&) {
    return {{}, otherwise};
  }
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

TBarcodeAnswer BarcodeOfInfo(const std::string& info) {
  size_t from = 0;
  while (from < info.size() && info[from] == ' ') ++from;
  if (from == info.size()) return {{}, TBarcodeMissing::ListGivesNone};
  size_t end = 0;
  const uint32_t code = CodeAtStart(info.substr(from), end);
  if (code == kNoCode) return {{}, TBarcodeMissing::Unreadable};
  std::string number = info.substr(from + end);
  if (!number.empty() && (number[0] == ' ' || number[0] == '-' || number[0] == '\t')) number.erase(0, 1);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  return Encoded(Digits7(code), number, TBarcodeMissing::Unreadable);
}

TLabelBarcodes::TLabelBarcodes(const TqvKadrel& store)
    : store_(store), addresses_(std::make_unique<lists::ResultAddresses>(store.AddressReader())) {
  const auto& index = store.AddressReader().Index();
  areaByCode_.reserve(index.RecordCount());
  for (uint32_t r = 0; r < index.RecordCount(); ++r) {
    size_t end = 0;
    areaByCode_.emplace_back(CodeAtStart(std::string(index.Code(r)), end), r);
  }
  std::sort(areaByCode_.begin(), areaByCode_.end());
  const std::vector<std::string_view> org = cp932::LineViews(store.OrgText().Text());
  for (size_t i = 0; i + 2 < org.size(); i += 3) {
    size_t end = 0;
    orgCodes_.push_back(CodeAtStart(std::string(org[i]), end));
  }
  std::sort(orgCodes_.begin(), orgCodes_.end());
}

TLabelBarcodes::~TLabelBarcodes() = default;

TBarcodeAnswer TLabelBarcodes::Of(const std::string& code, const std::string& address) const {
  size_t end = 0;
  const uint32_t number = CodeAtStart(code, end);
  if (number == kNoCode) return {{}, TBarcodeMissing::NoCode};
  const std::string digits = Digits7(number);
  static const std::string kPostBox = "私書箱";
  if (address.find(kPostBox) != std::string::npos) {
    const std::string box = barcode::PostBoxNumberOf(address.substr(address.find(kPostBox)));
    return Encoded(digits, box, TBarcodeMissing::NotOfCode);
  }
  auto it = std::lower_bound(areaByCode_.begin(), areaByCode_.end(), std::make_pair(number, uint32_t{0}));
  bool any = false, representative = false;
  // The longest of the code's towns that the address begins with: a town
  // split by 丁目 has a record for each part, all of one name.
  size_t bestLength = 0;
  bool found = false;
  for (; it != areaByCode_.end() && it->first == number; ++it) {
    any = true;
    const lists::AddressParts& parts = addresses_->Of(it->second);
    const std::string postal = Cp932ToUtf8(parts.Postal());
    if (parts.town.empty()) {
      // A record without a town is the municipality's own: for the whole of
      // it (一円), or for what the data does not list, which has no barcode.
      static const std::string ichien = Utf8ToCp932("一円"), nextLot = Utf8ToCp932("の次に番地がくる場合");
      const std::string raw(store_.AddressReader().Index().Address(it->second));
      if (raw.find(ichien) == std::string::npos && raw.find(nextLot) == std::string::npos) {
        representative = representative || StartsWith(address, postal);
        continue;
      }
    }
    if (StartsWith(address, postal) && (!found || postal.size() > bestLength)) {
      found = true;
      bestLength = postal.size();
    }
  }
  if (found) return Encoded(digits, barcode::AddressNumberOf(address.substr(bestLength)), TBarcodeMissing::NotOfCode);
  if (representative) return {{}, TBarcodeMissing::Representative};
  if (any) return {{}, TBarcodeMissing::NotOfCode};
  // An organisation with a code of its own: the code and 13 CC4.
  if (std::binary_search(orgCodes_.begin(), orgCodes_.end(), number))
    return Encoded(digits, "", TBarcodeMissing::CodeUnknown);
  return {{}, TBarcodeMissing::CodeUnknown};
}

}  // namespace brevanto::labels
