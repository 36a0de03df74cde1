// Kana folds, worked out on UTF-16, where the kana stand in rows.
#include "text/KanaFold.h"

#include "text/Cp932.h"

namespace brevanto::cp932 {

namespace {

// U+FF61 to U+FF9F in full width.
const char16_t kHalfWidth[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリ"
    u"ルレロワン゛゜";

bool IsVoicedMark(char16_t c) { return c == u'゛' || c == 0x3099 || c == 0xFF9E; }
bool IsSemiVoicedMark(char16_t c) { return c == u'゜' || c == 0x309A || c == 0xFF9F; }
bool IsKatakana(char16_t c) { return c >= 0x30A1 && c <= 0x30FA; }

// カ to ト and ハ to ホ, whose voiced form is the next code point (the
// small ッ stands between チ and ツ, so the rows are not evenly spaced).
bool TakesVoicedMark(char16_t c) {
  if (c >= u'カ' && c <= u'チ') return (c - u'カ') % 2 == 0;
  if (c >= u'ツ' && c <= u'ト') return (c - u'ツ') % 2 == 0;
  if (c >= u'ハ' && c <= u'ホ') return (c - u'ハ') % 3 == 0;
  return false;
}
bool TakesSemiVoicedMark(char16_t c) { return c >= u'ハ' && c <= u'ホ' && (c - u'ハ') % 3 == 0; }

std::u16string Wide(std::u16string_view in, bool hyphenIsLongVowel) {
  std::u16string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c >= 0xFF61 && c <= 0xFF9F) c = kHalfWidth[c - 0xFF61];
    else if (c >= 0x3041 && c <= 0x3096) c = static_cast<char16_t>(c + 0x60);
    else if (c == u'-' && hyphenIsLongVowel && !out.empty() && (IsKatakana(out.back()) || out.back() == u'ー'))
      c = u'ー';
    if (i + 1 < in.size() && IsKatakana(c)) {
      const char16_t next = in[i + 1];
      if (IsVoicedMark(next) && (TakesVoicedMark(c) || c == u'ウ')) {
        c = c == u'ウ' ? u'ヴ' : static_cast<char16_t>(c + 1);
        ++i;
      } else if (IsSemiVoicedMark(next) && TakesSemiVoicedMark(c)) {
        c = static_cast<char16_t>(c + 2);
        ++i;
      }
    }
    out.push_back(c);
  }
  return out;
}

char16_t Large(char16_t c) {
  switch (c) {
    case u'ァ':
    case u'ィ':
    case u'ゥ':
    case u'ェ':
    case u'ォ':
    case u'ッ':
    case u'ャ':
    case u'ュ':
    case u'ョ':
    case u'ヮ':
      return static_cast<char16_t>(c + 1);
    case u'ヵ':
      return u'カ';
    case u'ヶ':
      return u'ケ';
    case u'ヂ':
      return u'ジ';
    case u'ヅ':
      return u'ズ';
    case u'ヲ':
      return u'オ';
    case u'ヰ':
      return u'イ';
    case u'ヱ':
      return u'エ';
    default:
      return c;
  }
}

// Marks that say how a kana is said or where words part, never which kana.
bool IsDropped(char16_t c) {
  switch (c) {
    case u'ー':
    case u'-':
    case u'－':
    case u'―':
    case u'‐':
    case u'−':
    case u' ':
    case u'\t':
    case u'　':
    case u'・':
    case u'゛':
    case u'゜':
    case 0x3099:
    case 0x309A:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string WideKatakana(std::string_view text, bool hyphenIsLongVowel) {
  return Utf16ToCp932(Wide(Cp932ToUtf16(text), hyphenIsLongVowel));
}

std::string FoldKana(std::string_view text) {
  std::u16string wide = Wide(Cp932ToUtf16(text), false);
  std::u16string out;
  out.reserve(wide.size());
  for (const char16_t c : wide)
    if (!IsDropped(c)) out.push_back(Large(c));
  return Utf16ToCp932(out);
}

bool IsKanaOnly(std::string_view text) {
  bool kana = false;
  for (const char16_t c : Cp932ToUtf16(text)) {
    const bool letter = (c >= 0x3041 && c <= 0x3096) || IsKatakana(c) || (c >= 0xFF66 && c <= 0xFF9D && c != 0xFF70);
    if (letter) kana = true;
    else if (!IsDropped(c) && c != 0xFF70 && c != 0xFF65 && c != 0xFF9E && c != 0xFF9F) return false;
  }
  return kana;
}

}  // namespace brevanto::cp932
