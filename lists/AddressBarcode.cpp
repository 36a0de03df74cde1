// Choosing the customer barcode's data for an address.
#include "lists/AddressBarcode.h"

namespace brevanto::lists {

bool IsPostBoxGroupCode(std::string_view digits) {
  return digits.size() == 7 && (digits.substr(3, 3) == "869" || digits.substr(5) == "91");
}

bool IsRepresentativeAreaCode(std::string_view digits) { return digits.size() == 7 && digits.substr(5) == "00"; }

AddressBarcode BarcodeOf(const BarcodeFacts& facts) {
  AddressBarcode out;
  auto encode = [&out](const std::string& code, const std::string& number) {
    out.barcode = barcode::EncodeCustomerBarcode(code, number);
    return out;
  };
  if (!facts.givenOutsideData.empty() && IsPostBoxGroupCode(facts.givenOutsideData)) {
    const std::string box = barcode::PostBoxNumberOf(facts.written);
    if (!box.empty()) return encode(facts.givenOutsideData, box);
    if (!facts.certain) {
      out.why = NoBarcode::NoBoxNumber;
      return out;
    }
  }
  if (!facts.certain || facts.code.size() != 7) {
    out.why = NoBarcode::NotCertain;
  } else if (facts.organisation) {
    return encode(facts.code, "");
  } else if (facts.representative) {
    out.why = NoBarcode::Representative;
  } else if (!facts.hasAddress) {
    out.why = NoBarcode::NoAddress;
  } else if (!facts.townFound) {
    out.why = NoBarcode::TownNotInAddress;
  } else {
    return encode(facts.code, barcode::AddressNumberOf(facts.afterTown));
  }
  return out;
}

std::string BarcodeField(const barcode::CustomerBarcode& barcode) { return barcode.code + barcode.addressNumber; }

std::string NoBarcodeNote(NoBarcode why) {
  switch (why) {
    case NoBarcode::None:
      return "";
    case NoBarcode::NotCertain:
      return "郵便番号が確かでないためバーコード情報なし";
    case NoBarcode::Representative:
      return "代表の郵便番号（以下に掲載がない場合）にはバーコードを付けない";
    case NoBarcode::NoAddress:
      return "住所がなく住所表示番号が取れないためバーコード情報なし";
    case NoBarcode::TownNotInAddress:
      return "住所に町域名が見つからず住所表示番号が取れないためバーコード情報なし";
    case NoBarcode::NoBoxNumber:
      return "私書箱の包括番号だが私書箱の番号がないためバーコード情報なし";
  }
  return "";
}

std::string NoBarcodeText(NoBarcode why) {
  switch (why) {
    case NoBarcode::None:
      return "";
    case NoBarcode::NotCertain:
      return "the postal code is not certain";
    case NoBarcode::Representative:
      return "a representative code (以下に掲載がない場合) gets no barcode";
    case NoBarcode::NoAddress:
      return "no address to take the address number from";
    case NoBarcode::TownNotInAddress:
      return "the town's name is not found in the address, so the address number after it cannot be taken";
    case NoBarcode::NoBoxNumber:
      return "a post-office box group code needs the box number (私書箱第N号) in the address";
  }
  return "";
}

}  // namespace brevanto::lists
