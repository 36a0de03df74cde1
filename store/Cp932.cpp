// CP932 <-> Unicode through tables built once from iconv's "CP932".
#include "Cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Text.h"

namespace brevanto {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

struct Tables {
  std::array<char16_t, 256> single{};
  std::vector<char16_t> pair = std::vector<char16_t>(65536, kReplacement);  // lead << 8 | trail
  std::vector<uint16_t> encode = std::vector<uint16_t>(65536, 0);           // BMP -> CP932, 0: none

  bool DecodeRow(iconv_t cd, int lead);

  Tables() {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932 converter");
    auto decode = [&](const char* in, size_t len) -> char16_t {
      char inBuf[2] = {in[0], len > 1 ? in[1] : '\0'};
      char outBuf[8];
      char* ip = inBuf;
      char* op = outBuf;
      size_t il = len, ol = sizeof outBuf;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || op - outBuf != 2) return kReplacement;
      return static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) | static_cast<unsigned char>(outBuf[1]) << 8);
    };
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      single[b] = cp932::IsLeadByte(static_cast<unsigned char>(b)) ? kReplacement : decode(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
      if (DecodeRow(cd, lead)) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        pair[lead << 8 | trail] = decode(in, 2);
      }
    }
    iconv_close(cd);
    // Encoding. CP932 holds some characters twice: the NEC-selected IBM
    // extensions (EDxx, EExx) repeat the IBM extensions (FAxx-FCxx), and NEC's
    // row 13 repeats a few symbols of JIS X 0208 and of the IBM extensions.
    // Windows (and iconv) write the lowest code outside EDxx/EExx, so a
    // search typed as 髙 meets FB FC, as the postal files write it.
    for (int b = 0xFF; b >= 0; --b)
      if (single[b] != kReplacement) encode[single[b]] = static_cast<uint16_t>(b == 0 ? 0 : b);
    for (int code = 0xFCFC; code >= 0x8140; --code) {
      const bool necSelected = code >= 0xED00 && code <= 0xEEFF;
      if (pair[code] == kReplacement) continue;
      uint16_t& slot = encode[pair[code]];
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
    for (const auto& [unicode, code] : alsoWritten) encode[unicode] = code;
  }
};

// Decodes every pair of one lead byte in a few iconv calls instead of one
// call per pair (a program's start pays for building the tables). Every
// pair must become one UTF-16 unit; a pair iconv refuses is undefined and
// skipped. Returns false, leaving the row to be done pair by pair, if iconv
// does anything else.
bool Tables::DecodeRow(iconv_t cd, int lead) {
  constexpr int kFirst = 0x40, kLast = 0xFC, kCount = kLast - kFirst + 1;
  char in[2 * kCount];
  for (int t = 0; t < kCount; ++t) {
    in[2 * t] = static_cast<char>(lead);
    in[2 * t + 1] = static_cast<char>(kFirst + t);
  }
  char16_t row[kCount];
  char out[2 * kCount];
  int done = 0;  // pairs decoded or skipped
  while (done < kCount) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = in + 2 * done;
    char* op = out;
    size_t il = static_cast<size_t>(2 * (kCount - done)), ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    const size_t consumed = static_cast<size_t>(ip - (in + 2 * done));
    const size_t produced = static_cast<size_t>(op - out);
    if (consumed != produced || consumed % 2 != 0) return false;
    for (size_t k = 0; k < produced / 2; ++k)
      row[done + k] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * k]) |
                                            static_cast<unsigned char>(out[2 * k + 1]) << 8);
    done += static_cast<int>(consumed / 2);
    if (r != static_cast<size_t>(-1)) {
      if (done != kCount) return false;
      break;
    }
    if (errno != EILSEQ && errno != EINVAL) return false;
    row[done++] = kReplacement;  // the pair iconv stopped at
  }
  for (int t = 0; t < kCount; ++t) pair[lead << 8 | (kFirst + t)] = row[t];
  return true;
}

const Tables& T() {
  static const Tables tables;
  return tables;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The CP932 code of c, 0 when CP932 cannot hold it (and for NUL).
uint16_t Encodable(char32_t c) { return (c < 0x10000 && c != 0) ? T().encode[c] : 0; }

void AppendCp932(std::string& out, char32_t c) {
  const uint16_t code = Encodable(c);
  if (code == 0 && c != 0) {
    out.push_back('\0');
  } else if (code > 0xFF) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  } else {
    out.push_back(static_cast<char>(code));
  }
}

template <typename Emit>
void Decode(std::string_view in, Emit emit) {
  const auto& t = T();
  for (size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (cp932::IsLeadByte(b) && i + 1 < in.size()) {
      const char16_t c = t.pair[b << 8 | static_cast<unsigned char>(in[i + 1])];
      if (c != kReplacement) {
        emit(c);
        i += 2;
        continue;
      }
    }
    emit(t.single[b]);
    ++i;
  }
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view cp932) {
  std::u16string out;
  out.reserve(cp932.size());
  Decode(cp932, [&](char16_t c) { out.push_back(c); });
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  Decode(cp932, [&](char16_t c) { AppendUtf8(out, c); });
  return out;
}

std::string Utf16ToCp932(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendCp932(out, c);
  }
  return out;
}

namespace {

// Decodes the character at s[i] strictly: overlong forms, surrogates, code
// points past U+10FFFF and cut-off sequences are malformed. Returns its
// length in bytes, or 0 when malformed.
int DecodeUtf8(std::string_view s, size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) return 0;
  c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cb & 0xC0) != 0x80) return 0;
    c = c << 6 | (cb & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string Utf8ToCp932(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const int len = DecodeUtf8(s, i, c);
    if (len == 0) {  // malformed UTF-8 holds no character CP932 could match
      out.push_back('\0');
      ++i;
      continue;
    }
    AppendCp932(out, c);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    // Runs of ASCII are most of any postal file: skip them quickly.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const int len = DecodeUtf8(s, i, c);
    if (len == 0) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

size_t Utf8ToCp932Exact(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    const int len = DecodeUtf8(s, i, c);
    // NUL is the one character whose code is 0 in the table and still held.
    if (len == 0 || (c != 0 && Encodable(c) == 0)) return i;
    AppendCp932(out, c);
    i += static_cast<size_t>(len);
  }
  return std::string_view::npos;
}

}  // namespace brevanto
