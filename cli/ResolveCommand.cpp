// brevanto-cli resolve: from written addresses to their postal codes.
#include <string>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "text/Cp932.h"

namespace brevanto::cli {

namespace {

struct Text {
  bool raw = false;  // --cp932: bytes in and out as they are
  std::string In(std::string_view typed) const { return raw ? std::string(typed) : Utf8ToCp932(typed); }
  std::string Out(std::string_view cp932) const { return raw ? std::string(cp932) : Cp932ToUtf8(cp932); }
};

// A digital address is "none" here: no record holds it.
const char* KindWord(AddressAnswer::Kind kind) {
  switch (kind) {
    case AddressAnswer::Kind::Exact:
      return "exact";
    case AddressAnswer::Kind::Candidates:
      return "candidates";
    case AddressAnswer::Kind::DigitalAddress:
      return "none";
    default:
      return "none";
  }
}


// The number that `--field` gives: decimal digits only (no sign, point,
// base prefix or blank), from 1 to 9,999,999; 0 for anything else, which
// would otherwise name some other column without a word.
size_t FieldNumber(std::string_view v) {
  if (v.empty() || v.size() > 7) return 0;
  size_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n;
}

// What the person should know beside the codes: why the answer is not
// exact, and that the address names a municipality a merger has ended.
std::string Note(const AddressAnswer& answer, const Text& text) {
  std::string note;
  if (answer.kind == AddressAnswer::Kind::Candidates && answer.reason != AddressAnswer::Reason::None) {
    note = ReasonText(answer.reason);
    if (!answer.leftOver.empty()) note += " (" + text.Out(answer.leftOver) + ")";
  }
  if (!answer.formerMunicipality.empty()) {
    if (!note.empty()) note += "; ";
    note += "an old address: " + text.Out(answer.formerMunicipality) + " is part of " +
            text.Out(answer.currentMunicipality) + (answer.mergedOn.empty() ? "" : " since " + answer.mergedOn);
  }
  return note;
}

}  // namespace

int RunResolve(const Args& args) {
  std::string dataDir;
  bool batch = false;
  size_t field = 0;
  Text text;
  std::string address;
  bool haveAddress = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) {
      dataDir = args[++i];
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--cp932") {
      text.raw = true;
    } else if (a == "--field" && hasValue) {
      const std::string& v = args[++i];
      field = FieldNumber(v);
      if (field == 0) return Fail("bad --field \"" + v + "\" (a whole number of a field, from 1)");
    } else if (a == "--") {
      for (++i; i < args.size(); ++i) {
        if (haveAddress) return Fail("resolve takes one ADDRESS (quote an address with spaces)");
        address = args[i];
        haveAddress = true;
      }
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown or incomplete option \"" + a + "\"");
    } else {
      if (haveAddress) return Fail("resolve takes one ADDRESS (quote an address with spaces)");
      address = a;
      haveAddress = true;
    }
  }
  if (batch == haveAddress) return Fail(batch ? "--batch takes no ADDRESS" : "resolve needs an ADDRESS or --batch");
  if (field > 0 && !batch) return Fail("--field needs --batch");

  TqvKadrel store(DataDirArgument(dataDir));
  if (store.AreaCount() == 0) {
    if (store.Status() == LoadStatus::AreaLineCount)
      return Fail("\"" + store.DataDir() + kAreaFileName +
                  "\" has an odd number of lines; the data files need a new import");
    return Fail("no area data file in \"" + store.DataDir() + "\" (run brevanto-cli import first)");
  }

  if (!batch) {
    const AddressAnswer answer = store.ResolveAddress(text.In(address));
    if (answer.kind == AddressAnswer::Kind::DigitalAddress) {
      Print(text.Out(address) + ": " +
            "a digital address (デジタルアドレス) of Japan Post; only its online service resolves it\n");
      return kExitNone;
    }
    for (uint32_t r : answer.records) Print(text.Out(store.AreaResultLine(r)) + '\n');
    // On standard error, so that standard output stays one record a line.
    if (const std::string note = Note(answer, text); !note.empty()) PrintError("brevanto-cli: note: " + note + "\n");
    if (answer.kind == AddressAnswer::Kind::Exact) return kExitFound;
    return answer.kind == AddressAnswer::Kind::Candidates ? kExitCandidates : kExitNone;
  }

  bool any = false;
  std::string line;
  bool skipLf = false;
  while (!OutputFailed() && ReadInputLine(line, skipLf)) {
    const std::string_view written = field > 0 ? Field(line, field) : std::string_view(line);
    const AddressAnswer answer = store.ResolveAddress(text.In(written));
    std::string codes;
    for (uint32_t r : answer.records) {
      if (!codes.empty()) codes += ',';
      codes += store.AddressReader().Index().Code(r);
    }
    std::string out = line;  // the input line as it was, whatever its bytes
    out += '\t';
    out += codes;
    out += '\t';
    out += KindWord(answer.kind);
    out += '\t';
    if (!answer.records.empty()) out += text.Out(store.AddressReader().Index().Address(answer.records[0]));
    // Found nowhere here, but the person learns why.
    if (answer.kind == AddressAnswer::Kind::DigitalAddress) out += text.Out(Utf8ToCp932("デジタルアドレス"));
    out += '\t';
    out += Note(answer, text);
    out += '\n';
    Print(out);
    any = any || !answer.records.empty();
  }
  return any ? kExitFound : kExitNone;
}

}  // namespace brevanto::cli
