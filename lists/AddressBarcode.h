// The customer barcode of an address whose code is known: which data goes
// into it (the code and the address number taken after the town, the code
// alone, a post-office box's number), or why it gets none. Shared by
// `fill --barcode` and `brevanto-cli barcode`.
#pragma once

#include <string>
#include <string_view>

#include "postal/barcode/CustomerBarcode.h"

namespace brevanto::lists {

enum class NoBarcode {
  None,              // a barcode was made
  NotCertain,        // the code is not certain (candidates, a code the address contradicts, none)
  Representative,    // a representative code (以下に掲載がない場合, NNN-0000): the manual gives it none
  NoAddress,         // an area code but no address to take the address number from
  TownNotInAddress,  // the town is not found in what was written, so neither is what follows it
  NoBoxNumber,       // a post-office box code, but no box number in the address
};

struct BarcodeFacts {
  bool certain = false;         // the code is the address's beyond doubt (一致, 確定, an organisation's own code)
  std::string code;             // the 7 digits
  bool organisation = false;    // a 大口事業所 or 私書箱 individual code of the data: the code alone
  bool representative = false;  // the code's record is a representative one
  bool hasAddress = false;
  bool townFound = false;
  std::string afterTown;  // UTF-8, what follows the town as written (住所B)
  // A code given beside the address that the data does not hold: a post
  // office's group code for its boxes (***-8691) takes the box number.
  std::string givenOutsideData;
  std::string written;  // the whole address (UTF-8), for the box number
};

struct AddressBarcode {
  NoBarcode why = NoBarcode::None;
  barcode::CustomerBarcode barcode;  // when why is None
};

AddressBarcode BarcodeOf(const BarcodeFacts& facts);

// A post office's group code for post-office boxes (私書箱包括番号):
// ***-8691 (and ***-869N where one office needs more), ***-**91.
bool IsPostBoxGroupCode(std::string_view digits);

// Whether an area code is a representative one, the code of the records
// 「以下に掲載がない場合」 (NNN-0000 for a municipality, NNN-NN00 for a part
// of it): the manual knows them by their last two digits 00, and no other
// area code of the postal data ends so.
bool IsRepresentativeAreaCode(std::string_view digits);

// The barcode's data as label programs take it: the 7 digits and the
// address number with nothing between, uncut ("10000131-3-2-503",
// "1008792"), the form the manual joins them in.
std::string BarcodeField(const barcode::CustomerBarcode& barcode);

// Why there is none, for 備考 (Japanese) and for the command line (English).
std::string NoBarcodeNote(NoBarcode why);
std::string NoBarcodeText(NoBarcode why);

}  // namespace brevanto::lists
