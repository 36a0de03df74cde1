// The town index's file from arbitrary bytes: a valid block with some of
// its bytes replaced (the first four bytes of the input say where), and the
// input itself as a block. Whatever the check lets through must be readable
// to its last object without leaving the block or the area text.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "files/FileBytes.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndex.h"
#include "text/Cp932.h"

namespace {

std::string AreaText() {
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006805", "東京都千代田区丸の内JPタワー(5階)"},
      {"1690051", "東京都新宿区西早稲田(その他)"},
      {"1690000", "東京都新宿区"},
      {"8721501", "大分県東国東郡姫島村姫島村一円"},
      {"6008143", "京都府京都市下京区住吉町(河原町通七条上る，河原町通下枳殻"},
      {"6008143", "京都府京都市下京区馬場下る)"},
      {"6000000", "京都府京都市下京区"},
  };
  std::string text;
  for (const auto& r : records) text += brevanto::Utf8ToCp932(r[0]) + "\r\n" + brevanto::Utf8ToCp932(r[1]) + "\r\n";
  return text;
}

brevanto::FileBytes Block(const std::string& bytes) {
  brevanto::FileBytes block(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(block.Data(), bytes.data(), bytes.size());
  block.SetSize(bytes.size());
  return block;
}

// Touches every byte the index hands out.
void Walk(const brevanto::address::TownIndex& index) {
  size_t sum = 0;
  for (const auto& m : index.Municipalities()) {
    sum += m.Name().size() + m.Folded().size() + m.WithoutGun().size();
    for (char c : m.Name()) sum += static_cast<unsigned char>(c);
    for (const auto& e : m.Towns()) {
      for (char c : e.Base()) sum += static_cast<unsigned char>(c);
      for (char c : e.NoteText()) sum += static_cast<unsigned char>(c);
      sum += e.Building().size() + static_cast<size_t>(e.Floor()) + e.Record();
      if (e.Record() >= index.RecordCount()) __builtin_trap();
    }
  }
  for (uint32_t r = 0; r < index.RecordCount(); ++r) {
    for (char c : index.Code(r)) sum += static_cast<unsigned char>(c);
    for (char c : index.Address(r)) sum += static_cast<unsigned char>(c);
  }
  if (sum == 1) __builtin_trap();  // keeps the sum
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanto::address;
  static const std::string area = AreaText();
  static const std::string good(TownIndex(area).Bytes());
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string patched = good;
  if (size >= 4) {
    uint32_t at = 0;
    std::memcpy(&at, data, 4);
    at %= static_cast<uint32_t>(patched.size());
    const std::string with = input.substr(4);
    patched.replace(at, std::min(with.size(), patched.size() - at), with.substr(0, patched.size() - at));
  }
  for (const std::string* bytes : {static_cast<const std::string*>(&patched), &input}) {
    std::optional<TownIndex> index = TownIndex::Adopt(area, brevanto::FingerprintOf(area), Block(*bytes));
    if (!index) continue;
    Walk(*index);
    const AddressResolver resolver(std::move(*index));
    for (const char* written : {"千代田区丸の内1-9-1 JPタワー 5F", "新宿区西早稲田2-1-1", "下京区河原町通七条上る住吉町"})
      (void)resolver.Resolve(brevanto::Utf8ToCp932(written));
  }
  return 0;
}
