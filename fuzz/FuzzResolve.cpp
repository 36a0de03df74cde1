// Reading written addresses from arbitrary bytes: the reader of towns'
// notes and of block numbers on the bytes themselves, and a resolver over a
// small area file whose records the bytes may also extend.
#include <cstddef>
#include <cstdint>
#include <string>

#include "postal/address/AddressResolver.h"
#include "postal/address/AddressText.h"
#include "postal/address/TownNote.h"
#include "postal/address/WrittenBlock.h"
#include "text/Cp932.h"

namespace {

std::string AreaText() {
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006805", "東京都千代田区丸の内JPタワー(5階)"},
      {"1620051", "東京都新宿区西早稲田(2丁目1番1〜23号，2番)"},
      {"1690051", "東京都新宿区西早稲田(その他)"},
      {"1690000", "東京都新宿区"},
      {"6040000", "京都府京都市中京区"},
      {"6040847", "京都府京都市中京区秋野々町"},
      {"8721501", "大分県東国東郡姫島村姫島村一円"},
      {"6008143", "京都府京都市下京区住吉町(河原町通七条上る，河原町通下枳殻"},
      {"6008143", "京都府京都市下京区馬場下る)"},
  };
  std::string text;
  for (const auto& r : records) text += brevanto::Utf8ToCp932(r[0]) + "\r\n" + brevanto::Utf8ToCp932(r[1]) + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanto::address;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static const std::string area = AreaText();
  static const AddressResolver resolver(area);
  const brevanto::AddressAnswer a = resolver.Resolve(bytes);
  for (uint32_t r : a.records) (void)resolver.ResultLine(r);
  const std::string folded = FoldAddress(bytes);
  const WrittenBlock block = ReadBlock(folded);
  int depth = 0;
  (void)MatchPlaces(ReadNote(bytes), block, folded, folded, depth);
  // The bytes as the last record of an area file of their own.
  const AddressResolver own(area + "1000001\r\n" + bytes);
  (void)own.Resolve(bytes);
  return 0;
}
