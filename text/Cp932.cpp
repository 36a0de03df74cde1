// CP932 <-> Unicode through the tables generated from iconv's "CP932" when
// the program is built.
#include "text/Cp932.h"

#include "text/TextOperations.h"
#include "text/tables/Cp932TableLayout.h"

namespace brevanto {

namespace {

using cp932tables::kReplacement;

// The CP932 code of c, 0 when CP932 cannot hold it (and for NUL).
uint16_t Encodable(char32_t c) { return (c < 0x10000 && c != 0) ? cp932tables::kEncode[c] : 0; }

// The Kangxi radicals (U+2F00 to U+2FD5) as the ideographs they are
// (their compatibility decompositions): some systems write ⼤ for 大 and ⼄
// for 乙 in addresses.
constexpr char16_t kKangxiRadicals[] =
    u"一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹匕匚匸十卜卩厂厶又口囗土士夂夊夕大女子宀寸小尢尸屮山巛工己巾干幺广廴廾弋弓彐彡彳心戈戶手支攴文斗斤方"
    u"无日曰月木欠止歹殳毋比毛氏气水火爪父爻爿片牙牛犬玄玉瓜瓦甘生用田疋疒癶白皮皿目矛矢石示禸禾穴立竹米糸缶网羊羽老而耒耳聿肉臣自至臼舌舛舟艮色艸"
    u"虍虫血行衣襾見角言谷豆豕豸貝赤走足身車辛辰辵邑酉釆里金長門阜隶隹雨靑非面革韋韭音頁風飛食首香馬骨高髟鬥鬯鬲鬼魚鳥鹵鹿麥麻黃黍黑黹黽鼎鼓鼠鼻齊齒龍龜龠";

// Characters that CP932 lacks and that stand in text for one it has: 巿
// (U+5DFF), which input methods offer beside 市 and people pick for it, and
// the variant forms 𠮷 and 𡈽 of 吉 and 土, which CP932 users write plainly;
// and the Kangxi radicals.
uint16_t StandIn(char32_t c) {
  if (c >= 0x2F00 && c < 0x2F00 + sizeof kKangxiRadicals / sizeof kKangxiRadicals[0] - 1)
    return Encodable(kKangxiRadicals[c - 0x2F00]);
  switch (c) {
    case 0x5DFF:
      return Encodable(U'市');
    case 0x20BB7:
      return Encodable(U'吉');
    case 0x2123D:
      return Encodable(U'土');
    default:
      return 0;
  }
}

void AppendCp932(std::string& out, char32_t c) {
  uint16_t code = Encodable(c);
  if (code == 0 && c != 0) code = StandIn(c);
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
  for (size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (cp932::IsLeadByte(b) && i + 1 < in.size()) {
      const char16_t c = cp932tables::kPairs[cp932tables::RowOfLead(b) << 8 | static_cast<unsigned char>(in[i + 1])];
      if (c != kReplacement) {
        emit(c);
        i += 2;
        continue;
      }
    }
    emit(cp932tables::kSingle[b]);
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
  AppendCp932AsUtf8(out, cp932);
  return out;
}

void AppendCp932AsUtf8(std::string& out, std::string_view cp932) {
  const size_t before = out.size();
  out.resize(before + 3 * cp932.size());
  out.resize(before + WriteCp932AsUtf8(cp932, out.data() + before));
}

size_t WriteCp932AsUtf8(std::string_view cp932, char* out) {
  // No byte becomes more than three bytes of UTF-8: a pair is one
  // character of the Basic Multilingual Plane, and so is any single byte.
  // A pair's bytes come ready from a table: this runs over every line a
  // search prints.
  const auto* in = reinterpret_cast<const unsigned char*>(cp932.data());
  const size_t n = cp932.size();
  char* p = out;
  for (size_t i = 0; i < n;) {
    const unsigned char b = in[i];
    if (b < 0x80) {  // ASCII is itself in CP932
      *p++ = static_cast<char>(b);
      ++i;
      continue;
    }
    if (cp932::IsLeadByte(b) && i + 1 < n) {
      const uint32_t bytes = cp932tables::kPairsUtf8[cp932tables::RowOfLead(b) << 8 | in[i + 1]];
      if (bytes != 0) {
        p[0] = static_cast<char>(bytes);
        p[1] = static_cast<char>(bytes >> 8);
        p[2] = static_cast<char>(bytes >> 16);
        p += bytes >> 24;
        i += 2;
        continue;
      }
    }
    const char16_t c = cp932tables::kSingle[b];
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *p++ = static_cast<char>(0xC0 | c >> 6);
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<char>(0xE0 | c >> 12);
      *p++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    ++i;
  }
  return static_cast<size_t>(p - out);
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
