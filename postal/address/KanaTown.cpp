// Towns written in kana.
#include "postal/address/KanaTown.h"

#include "postal/reading/ReadingKeys.h"

namespace brevanto::address {

bool KanaTown(const Municipality& m, const After& after, TownFound& out) {
  if (!after.townReadings || after.townReadings->empty() || !after.marks || after.at >= after.marks->sourceOf.size())
    return false;
  const std::string_view src = after.source;
  const size_t from = after.marks->sourceOf[after.at];
  size_t to = from;
  while (to < src.size() && static_cast<unsigned char>(src[to]) >= 0x80) to += CharLength(src, to);
  if (to == from) return false;
  // The run as kana, kanji-then-kana or kana-then-kanji.
  size_t cut = from;  // where the first part ends
  while (cut < to && IsKanaChar(src, cut) == IsKanaChar(src, from)) cut += CharLength(src, cut);
  size_t end = cut;  // where the second part ends
  while (end < to && IsKanaChar(src, end) != IsKanaChar(src, from)) end += CharLength(src, end);
  const bool kanaFirst = IsKanaChar(src, from);
  const std::string_view first = src.substr(from, cut - from), second = src.substr(cut, end - cut);
  const std::string kanaKey = PackedKanaKey(kanaFirst ? first : second);
  const std::string kanji = second.empty() ? std::string() : FoldAddress(kanaFirst ? second : first);
  if (kanaKey.empty()) return false;
  const TownEntry* found = nullptr;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor() || e.Record() >= after.townReadings->size()) continue;
    const std::string& reading = (*after.townReadings)[e.Record()];
    bool fits;
    if (second.empty()) fits = kanaFirst && reading == kanaKey;
    else if (kanaFirst)
      fits = reading.size() > kanaKey.size() && reading.compare(0, kanaKey.size(), kanaKey) == 0 &&
             e.Base().size() > kanji.size() && EndsWith(e.Base(), kanji);
    else
      fits = reading.size() > kanaKey.size() && EndsWith(reading, kanaKey) && e.Base().size() > kanji.size() &&
             e.Base().compare(0, kanji.size(), kanji) == 0;
    if (!fits) continue;
    if (found && found->Base() != e.Base()) return false;  // two towns fit: the kana does not say which
    found = &e;
  }
  if (!found) return false;
  out.base = std::string(found->Base());
  out.loose = true;
  // The folded bytes that the written name took.
  size_t length = 0;
  while (after.at + length < after.marks->sourceOf.size() && after.marks->sourceOf[after.at + length] < end &&
         length < after.text.size())
    ++length;
  out.length = length;
  out.kanaEnd = end;
  return true;
}

bool KanaGoesOn(std::string_view source, size_t end) {
  while (end < source.size() && (IsDigit(source[end]) || source[end] == '-' || source[end] == ' ')) ++end;
  return end < source.size() && IsKanaChar(source, end);
}

}  // namespace brevanto::address
