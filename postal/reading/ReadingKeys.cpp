// The kana and romaji keys of readings and queries.
#include "postal/reading/ReadingKeys.h"

#include <algorithm>
#include <vector>

#include "text/Cp932.h"
#include "text/KanaFold.h"
#include "text/TextOperations.h"

namespace brevanto {

namespace {

// Legal-form words as FoldKana writes them: what Normalize turns into
// "(株)", "(有)" and the like in the text, and the other company forms.
const char* const kLegalForms[] = {
    "カブシキガイシヤ", "ユウゲンガイシヤ", "ゴウドウガイシヤ", "ゴウシガイシヤ",
    "ゴウメイガイシヤ", "カブシキカイシヤ", "ユウゲンカイシヤ", "ゴウドウカイシヤ",
    "ゴウシカイシヤ",   "ゴウメイカイシヤ", "シヤダンホウジン", "ザイダンホウジン",
};
constexpr size_t kLegalFormCount = sizeof kLegalForms / sizeof *kLegalForms;
// What the postal service writes in brackets for them: (ｶﾌﾞ), (ﾕｳ), ...
const char* const kShortForms[] = {"カブ", "カ", "ユウ", "ザイ", "シヤ", "ゴウ", "シ", "ド"};

bool IsShortForm(std::u16string_view text) {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> f;
    for (const char* form : kShortForms) f.push_back(Utf8ToCp932(form));
    return f;
  }();
  const std::string folded = cp932::FoldKana(Utf16ToCp932(text));
  for (const auto& f : forms)
    if (folded == f) return true;
  return false;
}

bool IsOpen(char16_t c) { return c == u'(' || c == u'（'; }
bool IsClose(char16_t c) { return c == u')' || c == u'）'; }

// Drops the bracketed short forms of legal-form words, and the brackets
// around anything else (whose content stays searchable).
std::u16string WithoutShortForms(std::u16string_view in) {
  std::u16string out;
  // The postal service sometimes loses the opening bracket: "ｶ) ﾄｳｷﾕｳ...".
  size_t i = 0;
  if (const size_t close = in.find_first_of(u")）");
      close != std::u16string_view::npos && in.substr(0, close).find_first_of(u"(（") == std::u16string_view::npos &&
      IsShortForm(in.substr(0, close)))
    i = close + 1;
  for (; i < in.size(); ++i) {
    if (!IsOpen(in[i])) {
      if (!IsClose(in[i])) out.push_back(in[i]);
      continue;
    }
    size_t close = i + 1;
    while (close < in.size() && !IsClose(in[close])) ++close;
    if (IsShortForm(in.substr(i + 1, close - i - 1))) i = close;  // the bracket, its content and its close
  }
  return out;
}

const std::string& LegalForm(size_t i) {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> f;
    for (const char* form : kLegalForms) f.push_back(Utf8ToCp932(form));
    return f;
  }();
  return forms[i];
}

// Folded katakana (no small kana, no ヂヅヲ) in loose romaji, Kunrei-like:
// shi, chi, tsu, fu, ji written si, ti, tu, hu, zi.
const char* RomajiOf(char16_t c) {
  static const char* const kRows[] = {
      // U+30A1 ァ to U+30F4 ヴ; small kana and folded ones never reach here
      "a",  "a",  "i",  "i",  "u",  "u",  "e",  "e",  "o",  "o",  "ka", "ga", "ki", "gi", "ku", "gu", "ke",
      "ge", "ko", "go", "sa", "za", "si", "zi", "su", "zu", "se", "ze", "so", "zo", "ta", "da", "ti", "zi",
      "tu", "tu", "zu", "te", "de", "to", "do", "na", "ni", "nu", "ne", "no", "ha", "ba", "pa", "hi", "bi",
      "pi", "hu", "bu", "pu", "he", "be", "pe", "ho", "bo", "po", "ma", "mi", "mu", "me", "mo", "ya", "ya",
      "yu", "yu", "yo", "yo", "ra", "ri", "ru", "re", "ro", "wa", "wa", "i",  "e",  "o",  "n",  "bu",
  };
  if (c >= 0x30A1 && c <= 0x30F4) return kRows[c - 0x30A1];
  return nullptr;
}

// The forms every spelling of the same sound shares: a long vowel as one
// vowel (aa, ii, uu, ee, oo and ou), a run of n as one n, and n before y
// with nothing between (ニャ, kept as ニヤ, and ンヤ alike: a person types
// both "nya"), so that "shinyokohama" finds シンヨコハマ and "nyo" ニョ.
void AppendCollapsed(std::string& out, std::string_view romaji) {
  const size_t fieldStart = out.size();
  for (const char c : romaji) {
    const size_t n = out.size() - fieldStart;
    const char prev = n > 0 ? out.back() : '\0';
    const bool vowel = c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o';
    if (vowel && (prev == c || (c == 'u' && prev == 'o'))) continue;
    if (c == 'n' && prev == 'n') continue;
    if (c == 'y' && prev == 'i' && n >= 2 && out[out.size() - 2] == 'n') out.pop_back();
    out.push_back(c);
  }
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }
bool IsConsonant(char c) { return c >= 'a' && c <= 'z' && !IsVowel(c) && c != 'y'; }

// The romaji of a kana key (UTF-16), collapsed.
std::string RomajiOfKey(std::u16string_view key) {
  std::string romaji;
  for (const char16_t c : key) {
    if (const char* r = RomajiOf(c)) romaji += r;
    else if (c < 0x80 && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) romaji.push_back(static_cast<char>(c));
    else if (c >= 'A' && c <= 'Z') romaji.push_back(static_cast<char>(c + 32));
  }
  std::string out;
  AppendCollapsed(out, romaji);
  return out;
}

std::string PackedOfKey(std::u16string_view key) {
  std::string out;
  for (const char16_t c : key) {
    if (c >= 0x30A1 && c <= 0x30F6) out.push_back(static_cast<char>(0x80 + (c - 0x30A0)));
    else if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));  // ＪＲ as jr, typed either way
    else if (c >= 0x20 && c < 0x7F) out.push_back(static_cast<char>(c));
    else out.push_back('\x7F');
  }
  return out;
}

std::string RomajiOfField(std::string_view field) { return RomajiOfKey(Cp932ToUtf16(KanaKey(field))); }

}  // namespace

std::string KanaKey(std::string_view reading) {
  std::string key = cp932::FoldKana(Utf16ToCp932(WithoutShortForms(Cp932ToUtf16(reading))));
  // Every legal form ends in シヤ or ジン: most keys need no more looking.
  static const std::string sha = Utf8ToCp932("シヤ"), jin = Utf8ToCp932("ジン");
  if (!cp932::Contains(key, sha) && !cp932::Contains(key, jin)) return key;
  for (size_t i = 0; i < kLegalFormCount; ++i) key = cp932::ReplaceEvery(key, LegalForm(i), "");
  return key;
}

std::string PackedKanaKey(std::string_view reading) { return PackedOfKey(Cp932ToUtf16(KanaKey(reading))); }

std::pair<std::string, std::string> PackedAndRomajiKeys(std::string_view reading) {
  const std::u16string key = Cp932ToUtf16(KanaKey(reading));
  return {PackedOfKey(key), RomajiOfKey(key)};
}

std::string RomajiKeyOfReading(std::string_view reading, bool fieldsBySpaces) {
  if (!fieldsBySpaces) return RomajiOfField(reading);
  std::string out;
  size_t start = 0;
  while (start <= reading.size()) {
    size_t end = reading.find(' ', start);
    if (end == std::string_view::npos) end = reading.size();
    out += RomajiOfField(reading.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool IsLatinQuery(std::string_view query) {
  bool letter = false;
  for (size_t i = 0; i < query.size(); ++i) {
    const char c = query[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letter = true;
    else if ((c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '\'' || c == '\t') continue;
    else if (query.compare(i, 2, "\x81\x40") == 0 || query.compare(i, 2, "\x81\x66") == 0) ++i;  // "　", "’"
    else return false;
  }
  return letter;
}

namespace {

// The longest run of one letter that a spelling of a reading can hold:
// three vowels (オオオカ in Kunrei-shiki, ooka), three n (ン typed nn before
// a な), two of any other letter (っ). A longer run is no spelling of any
// reading and must not fold into one that is.
size_t LongestRun(char c) {
  if (c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o' || c == 'n') return 3;
  return 2;
}

bool HasImpossibleRun(std::string_view letters) {
  for (size_t i = 0; i < letters.size();) {
    size_t j = i;
    while (j < letters.size() && letters[j] == letters[i]) ++j;
    if (letters[i] >= 'a' && letters[i] <= 'z' && j - i > LongestRun(letters[i])) return true;
    i = j;
  }
  return false;
}

// The keys of a query being built: one per way of reading its ambiguous
// syllables (ti is チ in Kunrei-shiki and ティ in Hepburn), at most kMaxKeys.
class KeySpellings {
 public:
  static constexpr size_t kMaxKeys = 8;
  void Add(std::string_view s) {
    for (auto& k : keys_) k += s;
  }
  void Either(std::string_view a, std::string_view b) {
    if (keys_.size() * 2 > kMaxKeys) return Add(a);
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) keys_.push_back(keys_[i] + std::string(b));
    for (size_t i = 0; i < n; ++i) keys_[i] += a;
  }
  std::string& Only() { return keys_.front(); }  // while there is one
  std::vector<std::string> Take() { return std::move(keys_); }

 private:
  std::vector<std::string> keys_{std::string()};
};

}  // namespace

std::vector<std::string> RomajiKeysOfLatin(std::string_view latin) {
  // Letters in small letters and digits: blanks, hyphens and apostrophes
  // (n') part nothing the key keeps apart.
  std::string t;
  for (const char c : latin) {
    if (c >= 'A' && c <= 'Z') t.push_back(static_cast<char>(c + 32));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) t.push_back(c);
  }
  // Kept as typed, such a query finds nothing: keys hold no runs.
  if (HasImpossibleRun(t)) return {t};
  // "oh" before a consonant (Ohno) is a long o; before a vowel (Ohara) it is
  // o and ha. m before b, m and p is ん.
  std::string s;
  for (size_t i = 0; i < t.size(); ++i) {
    const char next = i + 1 < t.size() ? t[i + 1] : '\0';
    const char after = i + 2 < t.size() ? t[i + 2] : '\0';
    if (t[i] == 'h' && i > 0 && t[i - 1] == 'o' && (next == '\0' || IsConsonant(next))) continue;
    if (t[i] == 'm' && (next == 'b' || next == 'm' || next == 'p')) {
      s.push_back('n');
      continue;
    }
    // A doubled consonant, and the t of "tch", is っ, which the readings
    // keep as a large ツ.
    if (IsConsonant(t[i]) && t[i] != 'n' && (next == t[i] || (t[i] == 't' && next == 'c' && after == 'h'))) {
      s += "tu";
      continue;
    }
    s.push_back(t[i]);
  }
  // Hepburn and the loanword kana to the Kunrei-like spelling of the kana
  // side, whose small kana are large: a consonant before y (kya, sha as
  // sya) is the kana with i and a large ヤ, ユ or ヨ; she, je and che are
  // シエ, ジエ and チエ; fa, di, wi and tsa are フア, デイ, ウイ and ツア.
  KeySpellings k;
  for (size_t i = 0; i < s.size();) {
    const std::string_view rest(s.data() + i, s.size() - i);
    const char next = rest.size() > 1 ? rest[1] : '\0';
    auto palatal = [&](const char* consonant, size_t skip) {
      const char v = i + skip < s.size() ? s[i + skip] : '\0';
      k.Add(consonant);
      k.Add("i");
      if (v == 'a' || v == 'u' || v == 'o') k.Add("y");
      else if (v == 'i') ++skip;  // shi, chi, ji
      i += skip;
    };
    // Before anything but a vowel these are letters as the data writes
    // them (JR), not syllables.
    const char third = rest.size() > 2 ? rest[2] : '\0';
    if (rest.rfind("sh", 0) == 0 && IsVowel(third)) palatal("s", 2);
    else if (rest.rfind("ch", 0) == 0 && IsVowel(third)) palatal("t", 2);
    else if (rest.rfind("ts", 0) == 0 && IsVowel(third)) {
      k.Add("tu");
      i += rest[2] == 'u' ? 3 : 2;
    } else if (rest[0] == 'j' && IsVowel(next)) palatal("z", 1);
    else if (rest[0] == 't' && next == 'i') {
      k.Either("ti", "tei");  // チ in Kunrei-shiki, ティ
      i += 2;
    } else if (rest[0] == 'd' && next == 'i') {
      k.Either("dei", "zi");  // ディ, ぢ in the old way
      i += 2;
    } else if (rest[0] == 'd' && next == 'u') {
      k.Add("zu");
      i += 2;
    } else if (rest[0] == 'd' && next == 'y') {
      k.Either("dey", "ziy");  // デュ, ぢゅ
      i += 2;
    } else if (rest[0] == 'f') {
      k.Add(next == 'u' ? "h" : "hu");
      i += 1;
    } else if (rest[0] == 'v') {
      k.Add(next == 'u' ? "b" : "bu");  // ヴ, read and typed as ブ too
      i += 1;
    } else if (rest[0] == 'w' && (next == 'i' || next == 'e')) {
      k.Add("u");  // ウィ, ウェ
      i += 1;
    } else if (rest[0] == 'w' && next == 'o') {
      k.Either("uo", "o");  // ウォ, を
      i += 2;
    } else if (IsConsonant(rest[0]) && rest[0] != 'n' && next == 'y') {
      k.Add(std::string_view(rest.data(), 1));
      // Before e (zye, sye, tye: ジェ, シェ, チェ in Kunrei-shiki) the kana
      // is the i-row kana and a large エ.
      k.Add(third == 'e' ? "i" : "iy");
      i += 2;
    } else {
      k.Add(std::string_view(rest.data(), 1));
      i += 1;
    }
  }
  std::vector<std::string> keys;
  for (const auto& spelled : k.Take()) {
    std::string out;
    AppendCollapsed(out, spelled);
    if (std::find(keys.begin(), keys.end(), out) == keys.end()) keys.push_back(std::move(out));
  }
  return keys;
}

}  // namespace brevanto
