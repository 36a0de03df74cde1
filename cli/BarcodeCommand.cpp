// brevanto-cli barcode: the customer barcode's data of written addresses.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "lists/AddressBarcode.h"
#include "lists/CodeField.h"
#include "lists/ResultAddress.h"
#include "lists/RowVerdict.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "text/Cp932.h"
#include "text/StringList.h"

namespace brevanto::cli {

namespace {

using lists::AddressBarcode;
using lists::BarcodeFacts;
using lists::NoBarcode;

// The store's codes, looked up for a CODE given beside the address.
class CodeBook {
 public:
  explicit CodeBook(const TqvKadrel& store) {
    const auto& index = store.AddressReader().Index();
    for (uint32_t r = 0; r < index.RecordCount(); ++r) area_.emplace_back(std::string(index.Code(r)), r);
    std::sort(area_.begin(), area_.end());
    const std::vector<std::string_view> org = cp932::LineViews(store.OrgText().Text());
    for (size_t i = 0; i + 2 < org.size(); i += 3) org_.emplace_back(org[i]);
    std::sort(org_.begin(), org_.end());
  }
  bool IsArea(const std::string& code) const {
    auto it = std::lower_bound(area_.begin(), area_.end(), std::make_pair(code, uint32_t{0}));
    return it != area_.end() && it->first == code;
  }
  bool IsOrganisation(const std::string& code) const { return std::binary_search(org_.begin(), org_.end(), code); }

 private:
  std::vector<std::pair<std::string, uint32_t>> area_;
  std::vector<std::string> org_;
};


struct Outcome {
  bool found = false;  // the address (or the code) is in the data
  AddressBarcode made;
  std::string note;  // English, why none (and what was read)
};

// The barcode of one written address (UTF-8) and, when given, its code.
Outcome BarcodeOfAddress(const TqvKadrel& store, const lists::ResultAddresses& addresses, const CodeBook& book,
                         const std::string& written, const std::string& codeText) {
  Outcome o;
  const auto& index = store.AddressReader().Index();
  const AddressAnswer answer = written.empty() ? AddressAnswer{} : store.ResolveAddress(Utf8ToCp932(written));
  BarcodeFacts facts;
  facts.written = written;
  facts.hasAddress = !written.empty();
  int64_t record = -1;
  if (!codeText.empty()) {
    const std::string code = lists::ReadCodeField(codeText).digits;
    if (code.empty()) {
      o.note = "\"" + codeText + "\" is no postal code";
      return o;
    }
    facts.code = code;
    if (book.IsOrganisation(code) && !book.IsArea(code)) {
      facts.certain = facts.organisation = true;
    } else if (!book.IsArea(code)) {
      facts.givenOutsideData = code;
    } else {
      for (uint32_t r : answer.records)
        if (index.Code(r) == code) {
          record = r;
          break;
        }
      facts.certain = record >= 0;
      if (record < 0) o.note = "the code is not one of the address's";
    }
  } else if (lists::Decided(answer, index)) {
    record = answer.records[0];
    facts.code = std::string(index.Code(answer.records[0]));
    facts.certain = true;
  } else if (!answer.records.empty()) {
    const std::string why = ReasonText(answer.reason);
    o.note = std::to_string(answer.records.size()) + (answer.records.size() == 1 ? " candidate" : " candidates") +
             (why.empty() ? std::string() : ": " + why) + "; give the CODE beside the address";
  }
  if (record >= 0) {
    const lists::AddressParts parts = addresses.Of(static_cast<uint32_t>(record), written);
    facts.representative = lists::IsRepresentativeAreaCode(facts.code);
    facts.townFound = parts.townFound;
    facts.afterTown = parts.afterTown;
  }
  o.found = !answer.records.empty() || facts.organisation || facts.certain ||
            lists::IsPostBoxGroupCode(facts.givenOutsideData);
  o.made = lists::BarcodeOf(facts);
  if (o.made.why == NoBarcode::None) {
    o.found = true;
    o.note.clear();
  } else if (!facts.givenOutsideData.empty() && o.made.why == NoBarcode::NotCertain) {
    o.note = "the code " + facts.givenOutsideData + " is not in the postal data";
  } else if (o.note.empty() || o.made.why != NoBarcode::NotCertain) {
    o.note = lists::NoBarcodeText(o.made.why) + (o.note.empty() ? "" : " (" + o.note + ")");
  }
  return o;
}


}  // namespace

int RunBarcode(const Args& args) {
  std::string dataDir;
  bool batch = false, bars = false;
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data" && i + 1 < args.size()) {
      dataDir = args[++i];
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--bars") {
      bars = true;
    } else if (a == "--") {
      operands.insert(operands.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown or incomplete option \"" + a + "\"");
    } else {
      operands.push_back(a);
    }
  }
  if (batch && !operands.empty()) return Fail("--batch takes no ADDRESS");
  if (!batch && (operands.empty() || operands.size() > 2))
    return Fail("barcode needs an ADDRESS and perhaps its CODE, or --batch");

  TqvKadrel store(DataDirArgument(dataDir));
  if (store.AreaCount() == 0)
    return Fail("no area data file in \"" + store.DataDir() + "\" (run brevanto-cli import first)");
  const lists::ResultAddresses addresses(store.AddressReader());
  const CodeBook book(store);

  if (!batch) {
    const Outcome o = BarcodeOfAddress(store, addresses, book, operands[0], operands.size() > 1 ? operands[1] : "");
    if (o.made.why != NoBarcode::None) {
      PrintError("brevanto-cli: no barcode: " + o.note + "\n");
      return o.found ? kExitCandidates : kExitNone;
    }
    const barcode::CustomerBarcode& b = o.made.barcode;
    std::string out = "code\t" + b.code + "\nnumber\t" + b.addressNumber + "\ndata\t" + b.DataText(" ") + "\ncheck\t" +
                      barcode::CharacterName(b.check) + "\n";
    if (bars) out += "bars\t" + b.bars + "\n";
    Print(out);
    return kExitFound;
  }

  bool any = false;
  std::string line;
  bool skipLf = false;
  while (!OutputFailed() && ReadInputLine(line, skipLf)) {
    const std::string address(Field(line, 1)), code(Field(line, 2));
    const Outcome o = BarcodeOfAddress(store, addresses, book, address, code);
    // The address and the code as read, so that every line has the same fields.
    std::string out = address + '\t' + code + '\t';
    if (o.made.why == NoBarcode::None) {
      const barcode::CustomerBarcode& b = o.made.barcode;
      out += b.code + '\t' + b.addressNumber + '\t' + b.DataText(" ") + '\t' + barcode::CharacterName(b.check);
      if (bars) out += '\t' + b.bars;
      out += '\t';
      any = true;
    } else {
      out += bars ? "\t\t\t\t\t" : "\t\t\t\t";
      out += o.note;
    }
    out += '\n';
    Print(out);
  }
  return any ? kExitFound : kExitNone;
}

}  // namespace brevanto::cli
