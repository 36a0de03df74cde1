// The table of spelling variants and the fold over CP932 text.
#include "postal/Variants.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "text/TextOperations.h"

namespace brevanto {

const std::vector<VariantClass>& VariantClasses() {
  // A kanji that CP932 holds twice (an NEC-selected and an IBM extension
  // code) stands here with both codes.
  static const std::vector<VariantClass> kClasses = {
      {"\x83\x96\x83\x50\x82\xAA", "ヶ ケ が"},
      {"\x82\xCC\x83\x6D\x94\x56", "の ノ 之"},
      {"\xFB\xFC\xEE\xE0\x8D\x82", "髙 髙 高"},
      {"\xFA\xB1\xED\x95\x8D\xE8\x9B\xBD", "﨑 﨑 崎 嵜"},
      {"\xE0\x56\x91\xF2", "澤 沢"},
      {"\xE0\x5F\x95\x6C", "濱 浜"},
      {"\xE7\xB2\xE7\xB3\x95\xD3", "邊 邉 辺"},
      {"\xE2\x56\xEA\x8E\x8D\xD6\x90\xC4", "齋 齊 斎 斉"},
      {"\x9C\x41\x8D\x4C", "廣 広"},
      {"\xFA\xBA\xED\x9E\x93\xBF", "德 德 徳"},
      {"\x9F\x4E\x8D\xF7", "櫻 桜"},
      {"\x9A\xA0\x8D\x91", "國 国"},
      {"\x93\x88\x9B\xB8\x93\x87", "嶋 嶌 島"},
      {"\x95\x79\x95\x78", "冨 富"},
      {"\xFB\x50\xED\xF1\x90\xA3", "瀨 瀨 瀬"},
      {"\xEA\xA0\x96\x8A", "槇 槙"},
      {"\xE5\xA3\x8C\x75", "螢 蛍"},
      {"\x97\xB4\x97\xB3", "龍 竜"},
      {"\xFA\xEA\xED\xCE\x9F\x4F", "﨔 﨔 欅"},
      // Old and popular forms that place names are written in.
      {"\x95\x4F\x9E\x77", "桧 檜"},
      {"\x89\x68\x9E\xC4", "栄 榮"},
      {"\x93\x70\xE4\xB7", "菟 莵"},
      {"\x91\x5D\x91\x5C", "曽 曾"},
      {"\x91\xEA\x91\xEB", "滝 瀧"},
      {"\x91\xA0\xE5\x55", "蔵 藏"},
      {"\x90\x5E\xE1\xC1", "真 眞"},
      {"\x95\xF4\x95\xF5", "峰 峯"},
      {"\x8C\x62\x9C\xA8", "恵 惠"},
      {"\x8F\xF0\x9E\x8A", "条 條"},
      {"\x8A\x78\x9B\xD4", "岳 嶽"},
      {"\x95\xA3\x9F\xBA", "淵 渕"},
      // CJK compatibility ideographs (CP932's NEC-selected and IBM codes) as
      // the unified kanji they stand for.
      {"\x92\xCB\xED\x80\xFA\x9C", "塚 塚 塚"},
      {"\x90\xB0\xED\xBC\xFA\xD8", "晴 晴 晴"},
      {"\x98\x4E\xED\xC4\xFA\xE0", "朗 朗 朗"},
      {"\x92\x96\xEE\x42\xFB\x5E", "猪 猪 猪"},
      {"\x89\x76\xEE\x59\xFB\x75", "益 益 益"},
      {"\x97\xE7\xEE\x61\xFB\x7D", "礼 礼 礼"},
      {"\x90\x5F\xEE\x62\xFB\x7E", "神 神 神"},
      {"\x8F\xCB\xEE\x63\xFB\x80", "祥 祥 祥"},
      {"\x95\x9F\xEE\x65\xFB\x82", "福 福 福"},
      {"\x96\xF5\xEE\x69\xFB\x86", "靖 靖 靖"},
      {"\x90\xB8\xEE\x6C\xFB\x89", "精 精 精"},
      {"\x89\x48\xEE\x75\xFB\x92", "羽 羽 羽"},
      {"\x8F\x94\xEE\x8D\xFB\xA9", "諸 諸 諸"},
      {"\x88\xED\xEE\x98\xFB\xB4", "逸 逸 逸"},
      {"\x93\x73\xEE\x9B\xFB\xB7", "都 都 都"},
      {"\x97\xB2\xEE\xCD\xFB\xE9", "隆 隆 隆"},
      {"\x94\xD1\xEE\xDA\xFB\xF6", "飯 飯 飯"},
      {"\x8E\x94\xEE\xDB\xFB\xF7", "飼 飼 飼"},
      {"\x8A\xD9\xEE\xDD\xFB\xF9", "館 館 館"},
      {"\x92\xDF\xEE\xEA\xFC\x49", "鶴 鶴 鶴"},
  };
  return kClasses;
}

namespace {

// For every two-byte code, the code it folds to, or 0 when it stands for
// itself. Built once from the table.
const std::array<uint16_t, 0x10000>& FoldMap() {
  static const std::array<uint16_t, 0x10000> map = [] {
    std::array<uint16_t, 0x10000> m{};
    for (const VariantClass& c : VariantClasses()) {
      const auto code = [&](size_t i) {
        return static_cast<uint16_t>(static_cast<unsigned char>(c.members[i]) << 8 |
                                     static_cast<unsigned char>(c.members[i + 1]));
      };
      if (c.members.size() < 2 || c.members.size() % 2 != 0)
        throw std::logic_error("a variant class holds whole two-byte characters");
      for (size_t i = 0; i < c.members.size(); i += 2)
        if (!cp932::IsLeadByte(static_cast<unsigned char>(c.members[i])) || (code(i) & 0xFF) < 0x40)
          throw std::logic_error("a variant class holds whole two-byte characters");
      for (size_t i = 0; i < c.members.size(); i += 2) m[code(i)] = code(0);
    }
    return m;
  }();
  return map;
}

}  // namespace

void FoldVariants(std::string_view in, std::string& out) {
  const std::array<uint16_t, 0x10000>& map = FoldMap();
  out.assign(in.data(), in.size());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (!cp932::IsLeadByte(b)) {
      ++i;
      continue;
    }
    if (i + 1 == n) break;  // a lone lead byte at the end stays as it is
    const uint16_t to = map[static_cast<size_t>(b) << 8 | static_cast<unsigned char>(in[i + 1])];
    if (to != 0) {
      out[i] = static_cast<char>(to >> 8);
      out[i + 1] = static_cast<char>(to & 0xFF);
    }
    i += 2;
  }
}

std::string FoldVariants(std::string_view in) {
  std::string out;
  FoldVariants(in, out);
  return out;
}

}  // namespace brevanto
