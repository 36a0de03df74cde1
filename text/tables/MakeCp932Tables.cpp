// Writes the CP932 <-> Unicode tables as C++ source, from the C library's
// "CP932" converter, when the program is built. Building them at every start
// would load iconv's modules and fill fresh memory in every process; as
// constant data a process reads only the pages it uses, straight from the
// program file (bench/README.md has the figures).
//
// Usage: MakeCp932Tables OUTPUT.cpp
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "text/tables/Cp932TableLayout.h"

namespace {

using brevanto::cp932tables::kPairRows;
using brevanto::cp932tables::kReplacement;

bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

struct Tables {
  std::array<char16_t, 256> single{};
  std::vector<char16_t> pair = std::vector<char16_t>(65536, kReplacement);  // lead << 8 | trail
  std::vector<uint16_t> encode = std::vector<uint16_t>(65536, 0);           // BMP -> CP932, 0: none
};

// One character of one or two bytes, U+FFFD when iconv refuses it or makes
// anything but one UTF-16 unit of it.
char16_t Decode(iconv_t cd, const char* in, size_t len) {
  char inBuf[2] = {in[0], len > 1 ? in[1] : '\0'};
  char outBuf[8];
  char* ip = inBuf;
  char* op = outBuf;
  size_t il = len, ol = sizeof outBuf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || op - outBuf != 2) return kReplacement;
  return static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) | static_cast<unsigned char>(outBuf[1]) << 8);
}

Tables Build() {
  Tables t;
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "MakeCp932Tables: the C library has no CP932 converter\n");
    std::exit(1);
  }
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    t.single[b] = IsLeadByte(b) ? kReplacement : Decode(cd, &c, 1);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      t.pair[lead << 8 | trail] = Decode(cd, in, 2);
    }
  }
  iconv_close(cd);
  // Encoding. CP932 holds some characters twice: the NEC-selected IBM
  // extensions (EDxx, EExx) repeat the IBM extensions (FAxx-FCxx), and NEC's
  // row 13 repeats a few symbols of JIS X 0208 and of the IBM extensions.
  // Windows (and iconv) write the lowest code outside EDxx/EExx, so a
  // search typed as 髙 meets FB FC, as the postal files write it.
  for (int b = 0xFF; b >= 0; --b)
    if (t.single[b] != kReplacement) t.encode[t.single[b]] = static_cast<uint16_t>(b);
  for (int code = 0xFCFC; code >= 0x8140; --code) {
    const bool necSelected = code >= 0xED00 && code <= 0xEEFF;
    if (t.pair[code] == kReplacement) continue;
    uint16_t& slot = t.encode[t.pair[code]];
    if (!necSelected || slot == 0 || (slot >= 0xED00 && slot <= 0xEEFF)) slot = static_cast<uint16_t>(code);
  }
  // The characters that input methods, web pages and the postal service's
  // UTF-8 file use for six of CP932's symbols, which decode to their
  // full-width forms: written as iconv's CP932 writes them.
  const std::pair<char16_t, uint16_t> alsoWritten[] = {
      {0x301C, 0x8160},  // WAVE DASH for ～
      {0x2212, 0x817C},  // MINUS SIGN for －
      {0x2016, 0x8161},  // DOUBLE VERTICAL LINE for ∥
      {0x00A2, 0x8191},  // CENT SIGN for ￠
      {0x00A3, 0x8192},  // POUND SIGN for ￡
      {0x00AC, 0x81CA},  // NOT SIGN for ￢
  };
  for (const auto& [unicode, code] : alsoWritten) t.encode[unicode] = code;
  return t;
}

// The UTF-8 bytes of c packed for kPairsUtf8 (0 for U+FFFD, an undefined
// pair).
uint32_t Utf8Packed(char16_t c) {
  if (c == kReplacement) return 0;
  if (c < 0x80) return 1u << 24 | c;
  if (c < 0x800) return 2u << 24 | (0x80u | (c & 0x3Fu)) << 8 | (0xC0u | c >> 6);
  return 3u << 24 | (0x80u | (c & 0x3Fu)) << 16 | (0x80u | (c >> 6 & 0x3Fu)) << 8 | (0xE0u | c >> 12);
}

template <typename Get>
void WriteArray(std::ofstream& out, const char* declaration, size_t count, Get get) {
  out << declaration << " = {";
  for (size_t i = 0; i < count; ++i) out << (i % 16 ? " " : "\n    ") << get(i) << ',';
  out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeCp932Tables OUTPUT.cpp\n");
    return 2;
  }
  const Tables t = Build();
  // The converters copy ASCII as it is.
  for (int b = 0; b < 0x80; ++b)
    if (t.single[b] != b) {
      std::fprintf(stderr, "MakeCp932Tables: CP932 byte %02X is not its ASCII character\n", b);
      return 1;
    }
  // Written beside the target and renamed, so that a failed run leaves no
  // half table for the next build to take as done.
  const std::string path = argv[1];
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << "// Generated when the program is built, from the C library's CP932 converter.\n"
           "#include \"text/tables/Cp932TableLayout.h\"\n\n"
           "namespace brevanto::cp932tables {\n\n";
    WriteArray(out, "const char16_t kSingle[256]", 256, [&](size_t i) { return +t.single[i]; });
    WriteArray(out, "const char16_t kPairs[kPairRows * 256]", kPairRows * 256, [&](size_t i) {
      return +t.pair[brevanto::cp932tables::LeadOfRow(static_cast<int>(i / 256)) << 8 | (i % 256)];
    });
    WriteArray(out, "const uint32_t kPairsUtf8[kPairRows * 256]", kPairRows * 256, [&](size_t i) {
      return Utf8Packed(t.pair[brevanto::cp932tables::LeadOfRow(static_cast<int>(i / 256)) << 8 | (i % 256)]);
    });
    WriteArray(out, "const uint16_t kEncode[65536]", 65536, [&](size_t i) { return t.encode[i]; });
    out << "}  // namespace brevanto::cp932tables\n";
    if (!out.flush()) {
      std::fprintf(stderr, "MakeCp932Tables: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
