// The import's conversion of one CSV line and its cut into record lines,
// against the same rules written the plain way: split the whole line, read
// the fields by index (a missing one is an error that skips the line, and so
// is a code field that is not seven ASCII digits), run the normalisation
// steps one by one.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "postal/import/CsvRecords.h"
#include "text/CommaText.h"
#include "tests/postal/LiteralNormalize.h"

using brevanto::cp932::TStringList;

namespace {

bool SevenDigits(std::string_view s) {
  return s.size() == 7 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The converted line, or "" with `ok` false when a field is missing.
std::string PlainConvert(std::string_view csv, bool organization, bool& ok) {
  TStringList f;
  brevanto::cp932::SplitCommaText(csv, f);
  ok = true;
  try {
    std::string line;
    if (!organization) {
      const std::string_view town = f.At(8);
      if (!SevenDigits(f.At(2))) throw std::out_of_range("no postal code");
      line = std::string(f.At(2)) + " " + std::string(f.At(6)) + std::string(f.At(7)) +
             (town == brevanto::kNoTownArea ? std::string() : std::string(town));
      return LiteralNormalize(line, brevanto::NormalizeKind::Area);
    }
    const std::string_view code = f.At(7);
    if (!SevenDigits(code)) throw std::out_of_range("no postal code");
    line = std::string(code) + " " + std::string(f.At(3)) + std::string(f.At(4)) + std::string(f.At(5)) +
           std::string(f.At(6)) + " " + std::string(f.At(2));
    return LiteralNormalize(line, brevanto::NormalizeKind::Organization);
  } catch (const std::out_of_range&) {
    ok = false;
    return "";
  }
}

std::vector<std::string> PlainRecord(const std::string& converted, bool organization, bool& ok) {
  ok = true;
  if (!organization) {
    const auto n = static_cast<long long>(converted.size());
    return {brevanto::cp932::SubText(converted, 1, 7), brevanto::cp932::SubText(converted, 9, n - 8)};
  }
  TStringList items;
  brevanto::cp932::SplitCommaText(converted, items);
  try {
    return {std::string(items.At(0)), std::string(items.At(1)), std::string(items.At(2))};
  } catch (const std::out_of_range&) {
    ok = false;
    return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool organization = data[0] & 1;
  const std::string_view csv(reinterpret_cast<const char*>(data + 1), size - 1);

  TStringList fields;
  std::string converted;
  const bool used = organization ? brevanto::ConvertOrgLine(csv, fields, converted)
                                 : brevanto::ConvertAreaLine(csv, fields, converted);
  bool plainUsed = false;
  const std::string plain = PlainConvert(csv, organization, plainUsed);
  if (used != plainUsed || (used && converted != plain)) __builtin_trap();
  if (!used) return 0;

  TStringList record;
  bool complete = true;
  if (organization) complete = brevanto::AppendOrgRecord(converted, fields, record);
  else brevanto::AppendAreaRecord(converted, record);
  bool plainComplete = false;
  const std::vector<std::string> plainRecord = PlainRecord(plain, organization, plainComplete);
  if (complete != plainComplete || (complete && record.ToVector() != plainRecord)) __builtin_trap();
  if (!complete && !record.Empty()) __builtin_trap();
  return 0;
}
