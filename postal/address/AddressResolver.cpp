// Resolving a written address.
#include "postal/address/AddressResolver.h"

#include <algorithm>

#include "postal/Normalize.h"
#include "postal/address/AddressText.h"
#include "postal/address/ChomeOrLot.h"
#include "postal/address/DigitalAddress.h"
#include "postal/address/KanaMunicipality.h"
#include "postal/address/KanjiLotNumber.h"
#include "postal/address/MergedMunicipalities.h"
#include "postal/address/TownWrittenOtherwise.h"
#include "postal/address/WrittenBlock.h"
#include "postal/reading/ReadingKeys.h"
#include "text/KanaFold.h"

namespace brevanto::address {

namespace {

struct Words {
  std::string mark = Sjis("〒");
  // Kyoto's streets: the town's name follows the last direction
  // (三条下る東入 has two).
  std::vector<std::string> directions{Sjis("上る"),   Sjis("下る"), Sjis("入る"), Sjis("上ル"), Sjis("下ル"),
                                      Sjis("入ル"),   Sjis("西入"), Sjis("東入"), Sjis("上がる"), Sjis("下がる"),
                                      Sjis("上ガル"), Sjis("下ガル")};
  std::string chome = Sjis("丁目");
  std::string gun = Sjis("郡"), machi = Sjis("町"), mura = Sjis("村"), ku = Sjis("区"), dai = Sjis("第");
  // What ends a name that is itself a town's: a 小字 rarely ends so.
  std::vector<std::string> townEnds{Sjis("町"), Sjis("村"), Sjis("区"), Sjis("通"), Sjis("条"), Sjis("丁"),
                                    Sjis("目"), Sjis("線"), Sjis("通り")};
  // A lot's letter before its number (甲123, イ85-1) and the words for a
  // lot without a number.
  std::vector<std::string> lotLetters{Sjis("甲"), Sjis("乙"), Sjis("丙"), Sjis("丁"), Sjis("戊"), Sjis("己"),
                                      Sjis("庚"), Sjis("イ"), Sjis("口"), Sjis("八"), Sjis("二"), Sjis("ホ"),
                                      Sjis("ヘ"), Sjis("ト"), Sjis("チ"), Sjis("リ"), Sjis("ヌ"), Sjis("ル")};
  std::vector<std::string> noLot{Sjis("無番地"), Sjis("番外地"), Sjis("地内")};
  std::vector<std::string> prefectureEnds{Sjis("都"), Sjis("府"), Sjis("県")};
};

const Words& W() {
  static const Words w;
  return w;
}

// A leading postal code ("〒100-0005", "1000005") is dropped.
std::string_view WithoutCode(std::string_view f) {
  const Words& w = W();
  size_t p = 0;
  bool mark = false;
  if (At(f, p, w.mark)) {
    p += w.mark.size();
    mark = true;
  }
  size_t q = p;
  size_t digits = 0;
  while (q < f.size() && IsDigit(f[q]) && digits < 3) ++q, ++digits;
  if (digits == 3) {
    if (q < f.size() && f[q] == '-') ++q;
    size_t four = 0;
    while (q < f.size() && IsDigit(f[q]) && four < 4) ++q, ++four;
    if (four == 4 && (q == f.size() || !IsDigit(f[q]))) {
      if (q < f.size() && f[q] == ' ') ++q;
      return f.substr(q);
    }
  }
  return mark ? f.substr(p) : f;
}


// The text after a town: where it starts in the whole folded address, so
// that the marks of the fold (a blank, 字) can be asked about it.
struct After {
  std::string_view text;
  size_t at = 0;  // position of text[0] in the folded address
  const FoldMarks* marks = nullptr;
  std::string_view source;  // the address before the fold, where `marks` point
  const std::vector<std::string>* townReadings = nullptr;  // the towns' kana keys by record, or null
  After Skip(size_t n) const {
    return {text.substr(std::min(n, text.size())), at + std::min(n, text.size()), marks, source, townReadings};
  }
  bool PartStartsAt(size_t n) const { return marks && marks->StartsPart(at + n); }
};

bool StartsWithWordAt(std::string_view s, size_t pos, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (At(s, pos, w)) return true;
  return false;
}

// The name at the start of `s`: up to the first digit, dash or blank kept
// by the fold (bytes).
size_t NameLength(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && !IsDigit(s[i]) && s[i] != '-' && s[i] != ' ' && s[i] != '(') i += CharLength(s, i);
  return i;
}

// The name-like part at the start of `s` as the person sees it: up to the
// number that begins the block (通4条下ル架空町 of 通4条下ル架空町620).
std::string_view LeftOverNameWhole(std::string_view s);

// The same, at most 32 characters: it goes into a note, not a report of
// the whole line.
std::string LeftOverName(std::string_view s) {
  const std::string_view name = LeftOverNameWhole(s);
  size_t end = 0;
  for (size_t chars = 0; end < name.size() && chars < 32; ++chars) end += CharLength(name, end);
  return end < name.size() ? std::string(name.substr(0, end)) + Sjis("…") : std::string(name);
}

std::string_view LeftOverNameWhole(std::string_view s) {
  static const std::vector<std::string> blockWords{Sjis("番"), Sjis("号"), Sjis("丁目"), Sjis("地割"), Sjis("階")};
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (!IsDigit(s[i]) && s[i] != ' ') continue;
    size_t j = i;
    while (j < s.size() && IsDigit(s[j])) ++j;
    if (j == s.size() || s[j] == '-' || s[j] == ' ' || StartsWithWordAt(s, j, blockWords)) return s.substr(0, i);
    i = j - 1;
  }
  return s;
}

bool EndsWithWord(std::string_view s, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (s.size() >= w.size() && s.substr(s.size() - w.size()) == w) {
      // On a character boundary.
      size_t i = 0;
      while (i < s.size() - w.size()) i += CharLength(s, i);
      if (i == s.size() - w.size()) return true;
    }
  return false;
}

bool StartsWithWord(std::string_view s, const std::vector<std::string>& words) {
  for (const auto& w : words)
    if (At(s, 0, w)) return true;
  return false;
}

// The building's records when the address names the building.
bool ChooseBuilding(const Municipality& m, const std::string& base, std::string_view after, const WrittenBlock& block,
                    AddressAnswer& out) {
  const TownEntry* chosenName = nullptr;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Building().empty() || e.Base().compare(0, e.TownLength(), base) != 0 ||
        e.TownLength() != base.size())
      continue;
    if (after.find(e.Building()) == std::string_view::npos) continue;
    if (!chosenName || e.Building().size() > chosenName->Building().size()) chosenName = &e;
  }
  if (!chosenName) return false;
  const TownEntry* floor = nullptr;
  const TownEntry* unknown = nullptr;
  std::vector<uint32_t> all;
  for (const auto& e : m.Towns()) {
    if (!e.IsFloor() || e.Base() != chosenName->Base()) continue;
    all.push_back(e.Record());
    if (e.Kind() == NoteKind::FloorUnknown) unknown = &e;
    else if (block.hasFloor && !block.basement && e.Floor() == block.floor) floor = &e;
  }
  out.kind = AddressAnswer::Kind::Exact;
  if (floor) out.records = {floor->Record()};
  else if (unknown) out.records = {unknown->Record()};
  else {
    out.kind = AddressAnswer::Kind::Candidates;
    out.reason = AddressAnswer::Reason::BlockNeeded;
    out.records = all;
  }
  return true;
}

// Among the records of one town, the one that holds the block written.
// `byName` is set when a note chose the record by a name the address
// writes after the town (a 小字, a half of the town).
AddressAnswer ChooseInTown(const std::vector<const TownEntry*>& group, const WrittenBlock& block,
                           std::string_view after, std::string_view street, bool& byName) {
  AddressAnswer out;
  byName = false;
  if (group.size() == 1) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {group[0]->Record()};
    return out;
  }
  const TownEntry* best = nullptr;
  const TownEntry* named = nullptr;  // the record whose note names the place written, the longest name
  int bestDepth = 0;
  size_t longestName = 0;
  std::vector<const TownEntry*> partial, whole, rest;
  for (const TownEntry* e : group) {
    switch (e->Kind()) {
      case NoteKind::None:
        whole.push_back(e);
        continue;
      case NoteKind::Rest:
        rest.push_back(e);
        continue;
      default:
        break;
    }
    int depth = 0;
    size_t nameLength = 0;
    const PlaceMatch m = MatchPlaces(e->Note(), block, after, street, depth, &nameLength);
    if (m == PlaceMatch::Full && nameLength > longestName) {
      named = e;
      longestName = nameLength;
    } else if (m == PlaceMatch::Full && nameLength == 0 && (!best || depth > bestDepth)) {
      best = e;
      bestDepth = depth;
    } else if (m == PlaceMatch::Partial) {
      partial.push_back(e);
    }
  }
  if (named) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {named->Record()};
    byName = true;
    return out;
  }
  if (ChomeOrLotUnsaid(group, block, out)) return out;
  if (best) {
    out.kind = AddressAnswer::Kind::Exact;
    out.records = {best->Record()};
    if (best->Kind() == NoteKind::Places && bestDepth == 1) {
      const TownNote note = best->Note();
      byName = std::any_of(note.places.begin(), note.places.end(), [](const NotePlace& p) { return p.ranges.empty(); });
    }
    return out;
  }
  if (partial.empty()) {
    // No listed place holds it: the town's record for the rest.
    const TownEntry* fallback = !rest.empty() ? rest[0] : whole.size() == 1 ? whole[0] : nullptr;
    if (fallback) {
      out.kind = AddressAnswer::Kind::Exact;
      out.records = {fallback->Record()};
      return out;
    }
  }
  out.kind = AddressAnswer::Kind::Candidates;
  out.reason = whole.size() > 1 ? AddressAnswer::Reason::SeveralPlaces : AddressAnswer::Reason::BlockNeeded;
  for (const auto* list : {&whole, &rest, &partial})
    for (const TownEntry* e : *list) out.records.push_back(e->Record());
  for (const TownEntry* e : group)
    if (std::find(out.records.begin(), out.records.end(), e->Record()) == out.records.end())
      out.records.push_back(e->Record());
  return out;
}

// The longest town name of `m` that `after` begins with ("" when none).
std::string LongestTown(const Municipality& m, std::string_view after) {
  std::string best;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor() || e.Base().size() <= best.size()) continue;
    if (At(after, 0, e.Base())) best = e.Base();
  }
  return best;
}

// The bytes of `text` that the town `base` takes when 町 and 村 may be left
// out of either (and a ward's 区 out of the data's name) (群馬県太田市飯塚 for 飯塚町, 余呉中之郷 for 余呉町中之郷, 本町
// 村 for 本町); 0 when it does not fit or fits only as it is written.
size_t LooseLength(std::string_view base, std::string_view text) {
  const Words& w = W();
  size_t i = 0, j = 0;
  bool skipped = false, skippedInBase = false, skippedInText = false;
  while (i < base.size()) {
    const size_t n = CharLength(base, i);
    if (j < text.size() && text.compare(j, n, base, i, n) == 0) {
      i += n;
      j += n;
    } else if (At(base, i, w.machi) || At(base, i, w.mura)) {
      i += n;
      skipped = skippedInBase = true;
    } else if (At(text, j, w.machi) || At(text, j, w.mura) || (j > 0 && At(text, j, w.ku))) {
      // 榛原区下井足 for 榛原下井足: a ward written inside the name too.
      j += CharLength(text, j);
      skipped = skippedInText = true;
    } else {
      return 0;
    }
  }
  if (!skippedInBase && (At(text, j, w.machi) || At(text, j, w.mura))) {
    j += w.machi.size();
    skipped = skippedInText = true;
  }
  // 中村 is not 中町: one side's 町 for the other's 村 is another name.
  if (skippedInBase && skippedInText) return 0;
  return skipped ? j : 0;
}

// What follows a town leaves nothing unaccounted: block numbers, a lot's
// letter, a new part of the address (after a blank or 字), or nothing.
bool PlainAfterTown(const After& rest) {
  const std::string_view s = rest.text;
  if (s.empty() || IsDigit(s[0]) || s[0] == '-' || s[0] == ' ' || s[0] == '(' || rest.PartStartsAt(0)) return true;
  const Words& w = W();
  if (At(s, 0, w.dai) || StartsWithWord(s, w.noLot)) return true;
  for (const auto& letter : w.lotLetters)
    if (At(s, 0, letter) && (s.size() == letter.size() || IsDigit(s[letter.size()]) || s[letter.size()] == '-'))
      return true;
  return false;
}

// A town found for the text after a municipality, and how.
struct TownFound {
  std::string base;        // the town's folded name
  size_t length = 0;       // the bytes of the text it takes
  std::string_view street;  // Kyoto: the street before the town
  bool loose = false;       // found with 町/村, a leading part or a ward left out
  size_t kanaEnd = 0;       // found by its reading: where the name ends in the text as written
};

// A shorter town whose note names a place that takes more of `text` than
// the longest town does: 三里塚御料牧場 is 三里塚(御料牧場・成田国際空港内),
// not the town 三里塚御料 and a 小字 牧場.
void ShorterTownNamingMore(const Municipality& m, std::string_view text, TownFound& found) {
  size_t most = found.length;
  for (const auto& e : m.Towns()) {
    if (e.Kind() != NoteKind::Places || e.Base().size() >= found.length || !At(text, 0, e.Base())) continue;
    for (const NotePlace& place : e.Note().places)
      if (place.ranges.empty() && e.Base().size() + place.name.size() > most &&
          At(text, e.Base().size(), place.name)) {
        most = e.Base().size() + place.name.size();
        found.base = std::string(e.Base());
        found.length = found.base.size();
      }
  }
}

// Kyoto: 烏丸通二条下る秋野々町, 四条通烏丸東入長刀鉾町. The town after the
// last direction that a town of the municipality follows.
bool StreetTown(const Municipality& m, std::string_view text, TownFound& out) {
  std::vector<size_t> cuts;
  for (const auto& d : W().directions)
    for (size_t at = text.find(d); at != std::string_view::npos; at = text.find(d, at + 1)) cuts.push_back(at + d.size());
  std::sort(cuts.rbegin(), cuts.rend());
  for (size_t cut : cuts) {
    // 堀川通寺之内上る4丁目天神北町: the street's 丁目 before the town.
    size_t p = cut;
    if (ReadNumber(text, p) >= 0 && At(text, p, W().chome)) cut = p + W().chome.size();
    std::string base = LongestTown(m, text.substr(cut));
    if (base.empty()) continue;
    out.base = std::move(base);
    out.street = text.substr(0, cut);
    out.length = cut + out.base.size();
    return true;
  }
  return false;
}

// Kyoto: a street named before the town without a direction (あああ通り主計町,
// 寺町通主計町): the town after the last 通 that a town of the ward follows
// decides, whatever the street.
bool TownAfterStreet(const Municipality& m, std::string_view text, TownFound& out) {
  static const std::string kyoto = Sjis("京都市"), street = Sjis("通");
  if (!At(m.Folded(), 0, kyoto)) return false;
  // With a direction the town follows it (StreetTown), or is none of the ward's.
  for (const auto& d : W().directions)
    if (text.find(d) != std::string_view::npos) return false;
  std::vector<size_t> cuts;
  const size_t name = NameLength(text);
  for (size_t i = 0; i < name; i += CharLength(text, i))
    if (At(text, i, street) && i > 0) cuts.push_back(i + street.size());
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    std::string base = LongestTown(m, text.substr(*cut));
    if (base.empty()) continue;
    out.base = std::move(base);
    out.street = text.substr(0, *cut);
    out.length = *cut + out.base.size();
    return true;
  }
  return false;
}

// The towns the loose rules find; unique bases, the ones taking the most
// text first.
std::vector<TownFound> LooseTowns(const Municipality& m, std::string_view text) {
  const Words& w = W();
  std::vector<TownFound> found;
  auto add = [&](std::string_view base, size_t length) {
    for (auto& f : found)
      if (f.base == base) {
        f.length = std::max(f.length, length);
        return;
      }
    TownFound f;
    f.base = std::string(base);
    f.length = length;
    f.loose = true;
    found.push_back(std::move(f));
  };
  for (const auto& e : m.Towns()) {
    if (e.IsFloor()) continue;
    // 町 or 村 left out or added.
    if (const size_t n = LooseLength(e.Base(), text); n > 0) add(e.Base(), n);
    // A leading part of a compound name left out: 中之郷 for 余呉町中之郷.
    for (size_t i = 0; i + 2 < e.Base().size(); i += CharLength(e.Base(), i)) {
      if (i == 0 || !(At(e.Base(), i, w.machi) || At(e.Base(), i, w.mura))) continue;
      const std::string_view tail = std::string_view(e.Base()).substr(i + 2);
      if (tail.size() >= 4 && At(text, 0, tail)) add(e.Base(), tail.size());
    }
  }
  for (const auto& [base, length] : TownsWrittenOtherwise(m, text)) add(base, length);
  // A ward (…区) the municipality has but the data does not write:
  // 紀伊長島区長島 for 長島.
  const size_t name = NameLength(text);
  for (size_t at = 2; at + w.ku.size() <= name && at <= 16; at += CharLength(text, at)) {
    if (!At(text, at, w.ku)) continue;
    const std::string base = LongestTown(m, text.substr(at + w.ku.size()));
    if (!base.empty()) add(base, at + w.ku.size() + base.size());
    break;
  }
  std::stable_sort(found.begin(), found.end(), [](const TownFound& a, const TownFound& b) { return a.length > b.length; });
  return found;
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A town written in kana (まるのうち, マルノウチ, ﾏﾙﾉｳﾁ), or partly in kana:
// its name's first characters then the reading of the rest (丸のうち), or
// the reading of its first part then the rest of its name (かすみが関).
// What the person wrote from the start of `after` up to the first ASCII
// character is compared with the towns' names and readings; a town is
// taken only when one town fits.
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

// After a town written in kana, a number and then kana again (みなみまち1じょう
// for 南町1条, a town of its own) is more of the name: the town read is only
// its start.
bool KanaGoesOn(std::string_view source, size_t end) {
  while (end < source.size() && (IsDigit(source[end]) || source[end] == '-' || source[end] == ' ')) ++end;
  return end < source.size() && IsKanaChar(source, end);
}

// The towns whose names share the longest start with `name` (at least two
// characters), for the candidates of a town the data does not know.
std::vector<const TownEntry*> LikelyTowns(const Municipality& m, std::string_view name) {
  size_t best = 0;
  std::vector<const TownEntry*> out;
  for (const auto& e : m.Towns()) {
    if (e.IsFloor()) continue;
    size_t common = 0;
    while (common < e.Base().size() && common < name.size()) {
      const size_t n = CharLength(name, common);
      if (e.Base().compare(common, n, name, common, n) != 0) break;
      common += n;
    }
    if (common < 4 || common < best) continue;
    if (common > best) out.clear();
    best = common;
    out.push_back(&e);
  }
  if (out.size() > 5) out.resize(5);
  return out;
}

void AppendRecord(AddressAnswer& a, int64_t record) {
  if (record >= 0 && std::find(a.records.begin(), a.records.end(), static_cast<uint32_t>(record)) == a.records.end())
    a.records.push_back(static_cast<uint32_t>(record));
}

// What one municipality makes of the text after its name.
struct TownAnswer {
  bool town = false;  // a town of it was named
  bool direct = false;  // as the data writes it, nothing but block, building, floor, room after it
  size_t townLength = 0;  // the bytes of the town's folded name
  AddressAnswer answer;
};

// How well a reading did, for choosing between two of one municipality.
int Quality(const TownAnswer& a) {
  return (a.answer.kind == AddressAnswer::Kind::Exact ? 4 : 0) + (a.direct ? 2 : 0) + (a.town ? 1 : 0);
}

// The answer for the town `found` of `m`, `after` being the text that
// begins with it.
AddressAnswer AnswerForTown(const Municipality& m, const TownFound& found, const After& after) {
  const After rest = after.Skip(found.length);
  const WrittenBlock block = ReadBlock(rest.text);
  AddressAnswer answer;
  if (ChooseBuilding(m, found.base, rest.text, block, answer)) return answer;
  std::vector<const TownEntry*> group;
  for (const auto& e : m.Towns())
    if (!e.IsFloor() && e.Base() == found.base) group.push_back(&e);
  // A hint in brackets right after the town (干俣(万座温泉)) is read as the
  // name that chooses among the town's bracketed records.
  std::string hinted;
  if (!rest.text.empty() && rest.text[0] == '(') {
    const size_t close = rest.text.find(')');
    if (close != std::string_view::npos)
      hinted = std::string(rest.text.substr(1, close - 1)) + std::string(rest.text.substr(close + 1));
  }
  bool byName = false;
  answer = ChooseInTown(group, block, hinted.empty() ? rest.text : std::string_view(hinted), found.street, byName);
  if (byName || PlainAfterTown(rest)) return answer;
  // A name follows the town. A 小字 before a lot number is part of the
  // address as people write it; a name that ends as a town's does, or one
  // with no number after it, is a town the data does not know, which may
  // lie anywhere in the municipality.
  const size_t name = NameLength(rest.text);
  const std::string_view leftOver = rest.text.substr(0, name);
  const bool numberFollows = name < rest.text.size() && IsDigit(rest.text[name]);
  // A name that begins another town of the municipality is that town as
  // likely as a 小字 (三好町三好丘 where both 三好町 and 三好丘 are towns).
  const std::string other = LongestTown(m, rest.text);
  // A name that goes on with 町 or 村 (天王 + 町天王大崎) is a longer name,
  // not a 小字.
  const bool longerName = StartsWithWord(leftOver, {W().machi, W().mura, W().ku});
  if (numberFollows && !longerName && !EndsWithWord(leftOver, W().townEnds) && other.empty()) return answer;
  answer.kind = AddressAnswer::Kind::Candidates;
  answer.reason = AddressAnswer::Reason::UnknownTown;
  answer.leftOver = LeftOverName(rest.text);
  if (!other.empty())
    for (const auto& e : m.Towns())
      if (!e.IsFloor() && e.Base() == other) AppendRecord(answer, e.Record());
  AppendRecord(answer, m.OtherTowns());
  return answer;
}

TownAnswer ResolveInMunicipality(const Municipality& m, const After& after) {
  TownAnswer t;
  const std::string_view text = after.text;
  TownFound found;
  // Kyoto's street first: 烏丸通四条下ル水銀屋町 is not the town 烏丸.
  bool have = StreetTown(m, text, found);
  if (!have) {
    found.base = LongestTown(m, text);
    found.length = found.base.size();
    have = !found.base.empty();
    if (have && !PlainAfterTown(after.Skip(found.length))) ShorterTownNamingMore(m, text, found);
  }
  // The town written as it is, unless the loose rules take more of the
  // text: 飯塚町 and 飯塚 both in the data, 飯塚 written.
  if (!have || !PlainAfterTown(after.Skip(found.length))) {
    const std::vector<TownFound> loose = LooseTowns(m, text);
    std::vector<const TownFound*> fitting;
    for (const auto& l : loose)
      if (l.length > (have ? found.length : 0) && PlainAfterTown(after.Skip(l.length))) fitting.push_back(&l);
    if (fitting.size() == 1 || (fitting.size() > 1 && fitting[0]->length > fitting[1]->length)) {
      found = *fitting[0];
      have = true;
    } else if (fitting.size() > 1) {
      t.town = true;
      t.answer.kind = AddressAnswer::Kind::Candidates;
      t.answer.reason = AddressAnswer::Reason::SeveralPlaces;
      for (const TownFound* f : fitting) {
        if (f->length != fitting[0]->length) break;
        const AddressAnswer one = AnswerForTown(m, *f, after);
        for (uint32_t r : one.records) AppendRecord(t.answer, r);
      }
      return t;
    }
  }
  if (!have) have = KanaTown(m, after, found);
  if (!have) have = TownAfterStreet(m, text, found);
  if (have) {
    t.town = true;
    t.townLength = found.base.size();
    t.answer = AnswerForTown(m, found, after);
    t.direct = !found.loose && PlainAfterTown(after.Skip(found.length));
    if (found.kanaEnd > 0 && KanaGoesOn(after.source, found.kanaEnd) &&
        t.answer.kind == AddressAnswer::Kind::Exact) {
      t.answer.kind = AddressAnswer::Kind::Candidates;
      t.answer.reason = AddressAnswer::Reason::UnknownTown;
      t.answer.leftOver = LeftOverName(text);
      AppendRecord(t.answer, m.OtherTowns());
    }
    return t;
  }
  // No town of the municipality.
  const size_t name = NameLength(text);
  const bool lot = !text.empty() && IsDigit(text[0]);
  if (name == 0) {
    const int64_t record = m.Whole() >= 0 && (lot || !m.WholeNeedsNumber()) ? m.Whole() : m.OtherTowns();
    if (record < 0) return t;
    AppendRecord(t.answer, record);
    // Nothing but numbers after a municipality that lists no towns, or one
    // record that holds it whole: exact. A municipality with towns needs
    // one named.
    const bool exact = record == m.Whole() || m.Towns().empty();
    t.answer.kind = exact ? AddressAnswer::Kind::Exact : AddressAnswer::Kind::Candidates;
    if (!exact) t.answer.reason = AddressAnswer::Reason::NoTown;
    return t;
  }
  // A village that is one code as a whole (…一円), or a municipality that
  // lists no towns: whatever place of it is named, the code is that one.
  const int64_t only = m.Whole() >= 0 && !m.WholeNeedsNumber() ? m.Whole() : m.Towns().empty() ? m.OtherTowns() : -1;
  if (only >= 0) {
    t.answer.kind = AddressAnswer::Kind::Exact;
    AppendRecord(t.answer, only);
    return t;
  }
  // A name that is no town of it: the likeliest towns, then the
  // municipality's own record.
  t.answer.kind = AddressAnswer::Kind::Candidates;
  t.answer.reason = AddressAnswer::Reason::UnknownTown;
  t.answer.leftOver = LeftOverName(text);
  for (const TownEntry* e : LikelyTowns(m, text.substr(0, name))) AppendRecord(t.answer, e->Record());
  AppendRecord(t.answer, m.Whole() >= 0 && !m.WholeNeedsNumber() ? m.Whole() : m.OtherTowns());
  if (t.answer.records.empty()) t.answer.kind = AddressAnswer::Kind::None;
  return t;
}

unsigned StartOf(std::string_view s) {
  if (s.size() < 2) return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  return static_cast<unsigned>(static_cast<unsigned char>(s[0])) << 8 | static_cast<unsigned char>(s[1]);
}

// The prefectures' folded names, and the same without 都, 府 or 県.
struct PrefectureNames {
  std::vector<std::string> full, bare;
};

const PrefectureNames& Prefs() {
  static const PrefectureNames names = [] {
    PrefectureNames n;
    for (const auto& p : TownIndex::Prefectures()) {
      n.full.push_back(FoldAddress(p));
      std::string bare = n.full.back();
      if (EndsWithWord(bare, W().prefectureEnds)) bare.resize(bare.size() - 2);
      n.bare.push_back(bare);
    }
    return n;
  }();
  return names;
}

}  // namespace

// One way of reading the start of an address: a municipality and where
// its town begins.
struct AddressResolver::Reading {
  const Municipality* municipality;
  size_t townAt;                       // in the folded text
  const MergedMunicipality* merger;  // the municipality as written before a merger, or null
  std::string formerTownPrefix;      // for a merger: the former name that today's towns may begin with
  bool bareFormer = false;           // the former name alone, with neither prefecture nor county (大門町)
};

AddressResolver::AddressResolver(std::string_view areaText) : AddressResolver(TownIndex(areaText)) {}

AddressResolver::AddressResolver(TownIndex index) : index_(std::move(index)) {
  const std::string gun = W().gun;
  for (const auto& m : index_.Municipalities()) {
    byStart_[StartOf(m.Folded())].push_back({&m, std::string(m.Folded())});
    // Without the county, also where that name is not unique: every
    // municipality it may be is a candidate.
    const size_t g = m.Folded().find(gun);
    if (g == std::string::npos || g == 0 || g % 2 != 0) continue;
    const std::string bare(m.Folded().substr(g + gun.size()));
    if (!bare.empty()) byStart_[StartOf(bare)].push_back({&m, bare});
  }
}

AddressResolver::~AddressResolver() = default;

const std::vector<std::string>& AddressResolver::TownReadings() const {
  std::call_once(townReadingsRead_, [this] {
    if (loadTownReadings_) townReadings_ = loadTownReadings_();
  });
  return townReadings_;
}

void AddressResolver::AddKanaReadings(std::string_view text, size_t from, int prefecture, const FoldMarks& marks,
                                      std::string_view source, std::vector<Reading>& out) const {
  if (!loadMunicipalityReadings_ || !StartsWithKana(source, marks, from)) return;
  std::call_once(municipalityReadingsRead_, [this] { municipalityReadings_ = loadMunicipalityReadings_(); });
  for (const auto& [m, townAt] : KanaMunicipalities(index_, municipalityReadings_, text, from, prefecture, marks, source))
    out.push_back({m, townAt, nullptr, {}});
}

const MergedMunicipalities& AddressResolver::Mergers() const {
  std::call_once(mergersRead_, [this] { mergers_ = std::make_unique<MergedMunicipalities>(index_); });
  return *mergers_;
}

void AddressResolver::AddReadings(std::string_view text, size_t from, int prefecture, std::vector<Reading>& out) const {
  const std::string_view rest = text.substr(from);
  const auto bucket = byStart_.find(StartOf(rest));
  if (bucket == byStart_.end()) return;
  // Per prefecture the longest name that fits; names of one length that
  // fit in one prefecture (a county-less name two counties share) are all
  // kept.
  std::vector<std::pair<const Municipality*, size_t>> best;
  for (const WrittenName& n : bucket->second) {
    if (prefecture >= 0 && n.municipality->Prefecture() != prefecture) continue;
    if (!At(rest, 0, n.folded)) continue;
    const auto samePrefecture = [&](const auto& b) { return b.first->Prefecture() == n.municipality->Prefecture(); };
    const auto longer = [&](const auto& b) { return samePrefecture(b) && b.second > n.folded.size(); };
    if (std::any_of(best.begin(), best.end(), longer)) continue;
    best.erase(std::remove_if(best.begin(), best.end(),
                              [&](const auto& b) { return samePrefecture(b) && b.second < n.folded.size(); }),
               best.end());
    if (std::none_of(best.begin(), best.end(), [&](const auto& b) { return b.first == n.municipality; }))
      best.push_back({n.municipality, n.folded.size()});
  }
  for (const auto& [m, length] : best) out.push_back({m, from + length, nullptr, {}});
}

void AddressResolver::AddFormerReadings(std::string_view text, size_t from, int prefecture,
                                        std::vector<Reading>& out) const {
  const std::string_view rest = text.substr(from);
  for (const MergedMunicipality& merged : Mergers().Entries()) {
    if (prefecture >= 0 && merged.current->Prefecture() != prefecture) continue;
    for (const std::string* name : {&merged.folded, &merged.foldedWithoutGun}) {
      if (name->empty() || !At(rest, 0, *name)) continue;
      out.push_back({merged.current, from + name->size(), &merged, merged.foldedWithoutGun,
                     prefecture < 0 && name == &merged.foldedWithoutGun});
      break;
    }
  }
}

void AddressResolver::TodaysTownsFirst(std::string_view name, AddressAnswer& answer) const {
  std::vector<uint32_t> today;
  for (const auto& m : index_.Municipalities())
    for (const auto& e : m.Towns())
      if (!e.IsFloor() && e.Base() == name && today.size() < kMostTodaysTowns) today.push_back(e.Record());
  if (today.empty()) return;
  answer.kind = AddressAnswer::Kind::Candidates;
  answer.reason = AddressAnswer::Reason::SeveralPlaces;
  for (uint32_t r : answer.records)
    if (std::find(today.begin(), today.end(), r) == today.end()) today.push_back(r);
  answer.records = std::move(today);
}

AddressAnswer AddressResolver::Resolve(std::string_view written) const {
  const std::string normal = Normalize(written, NormalizeKind::Area);
  if (IsDigitalAddress(normal)) {
    AddressAnswer digital;
    digital.kind = AddressAnswer::Kind::DigitalAddress;
    return digital;
  }
  AddressAnswer answer = ResolveNormal(normal);
  if (answer.kind == AddressAnswer::Kind::Exact) return answer;
  // A lot in kanji numerals (くじ野川一二三四), when the text as written has
  // no exact answer: a town named with numerals (十三) stays one.
  const std::string lot = LotInDigits(normal);
  if (!lot.empty()) {
    AddressAnswer withLot = ResolveNormal(lot);
    if (withLot.kind == AddressAnswer::Kind::Exact) return withLot;
  }
  return answer;
}

AddressAnswer AddressResolver::ResolveNormal(const std::string& normal) const {
  AddressAnswer none;
  FoldMarks marks;
  const std::string folded = FoldAddress(normal, &marks);
  const std::string_view text = folded;
  const size_t start = static_cast<size_t>(WithoutCode(text).data() - text.data());
  const PrefectureNames& prefs = Prefs();

  // The prefecture, written whole or without 都/府/県 (宮城仙台市); without
  // it the text may also begin with a municipality (千葉市).
  std::vector<std::pair<int, size_t>> starts;  // prefecture (-1: none), where the municipality begins
  for (size_t p = 0; p < prefs.full.size(); ++p)
    if (At(text, start, prefs.full[p])) starts.push_back({static_cast<int>(p), start + prefs.full[p].size()});
  if (starts.empty()) {
    for (size_t p = 0; p < prefs.bare.size(); ++p)
      if (prefs.bare[p] != prefs.full[p] && At(text, start, prefs.bare[p]))
        starts.push_back({static_cast<int>(p), start + prefs.bare[p].size()});
    starts.push_back({-1, start});
  }
  std::vector<Reading> readings;
  for (const auto& [pref, at] : starts) AddReadings(text, at, pref, readings);
  // A municipality in kana (さっぽろし中央区).
  if (readings.empty())
    for (const auto& [pref, at] : starts) AddKanaReadings(text, at, pref, marks, normal, readings);
  if (readings.empty())
    for (const auto& [pref, at] : starts) AddFormerReadings(text, at, pref, readings);
  if (readings.empty()) return none;

  // The towns' readings only when a town may be written in kana.
  const bool kana = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
    if (r.townAt >= marks.sourceOf.size()) return false;
    for (size_t i = marks.sourceOf[r.townAt]; i < normal.size() && static_cast<unsigned char>(normal[i]) >= 0x80;
         i += CharLength(normal, i))
      if (IsKanaChar(normal, i)) return true;
    return false;
  });
  const auto resolveAll = [&](const std::vector<std::string>* townReadings) {
  std::vector<std::pair<TownAnswer, const Reading*>> answers;
  for (const Reading& r : readings) {
    const After after{text.substr(r.townAt), r.townAt, &marks, normal, townReadings};
    TownAnswer t = ResolveInMunicipality(*r.municipality, after);
    // A town of today named by the former municipality's name and the
    // town it had: 余呉町中之郷 of 長浜市 for 伊香郡余呉町中之郷.
    if (r.merger && !r.formerTownPrefix.empty()) {
      const std::string joined = r.formerTownPrefix + std::string(after.text);
      FoldMarks none;
      TownAnswer withPrefix = ResolveInMunicipality(*r.municipality, After{joined, 0, &none, {}, nullptr});
      // On a tie the longer town decides: 二ツ井町下野 of 能代市, not its 下野;
      // 大信上新城, not 大 followed by 信村….
      if (withPrefix.town && (Quality(withPrefix) > Quality(t) ||
                              (Quality(withPrefix) == Quality(t) && withPrefix.townLength > t.townLength)))
        t = withPrefix;
    }
    if (r.bareFormer) TodaysTownsFirst(r.merger->foldedWithoutGun, t.answer);
    if (r.merger) {
      t.answer.formerMunicipality = TownIndex::Prefectures()[r.municipality->Prefecture()] + r.merger->former;
      t.answer.currentMunicipality = TownIndex::Prefectures()[r.municipality->Prefecture()] + std::string(r.municipality->Name());
      t.answer.mergedOn = r.merger->date;
    }
    answers.push_back({std::move(t), &r});
  }
  return answers;
  };
  // Kana in a town written in kanji (丸の内, 上る) is common: the towns'
  // readings, costly to read, are tried only when the text as written
  // leaves no exact answer.
  auto answers = resolveAll(nullptr);
  const bool exact = std::any_of(answers.begin(), answers.end(),
                                 [](const auto& a) { return a.first.answer.kind == AddressAnswer::Kind::Exact; });
  if (kana && !exact) answers = resolveAll(&TownReadings());
  const bool anyTown = std::any_of(answers.begin(), answers.end(), [](const auto& a) { return a.first.town; });
  std::vector<const AddressAnswer*> kept;
  for (const auto& [t, r] : answers)
    if (t.town == anyTown && t.answer.kind != AddressAnswer::Kind::None) kept.push_back(&t.answer);
  if (kept.empty()) return none;
  if (kept.size() == 1) return *kept[0];
  // Several readings: every candidate, the exact answers' first.
  std::stable_sort(kept.begin(), kept.end(), [](const AddressAnswer* a, const AddressAnswer* b) {
    return a->kind == AddressAnswer::Kind::Exact && b->kind != AddressAnswer::Kind::Exact;
  });
  AddressAnswer out;
  out.kind = AddressAnswer::Kind::Candidates;
  out.reason = AddressAnswer::Reason::SeveralPlaces;
  for (const AddressAnswer* a : kept)
    for (uint32_t r : a->records) AppendRecord(out, r);
  return out;
}

std::string AddressResolver::ResultLine(uint32_t record) const {
  std::string line(index_.Code(record));
  line += ' ';
  line += index_.Address(record);
  return line;
}

}  // namespace brevanto::address

namespace brevanto {

const char* ReasonText(AddressAnswer::Reason reason) {
  switch (reason) {
    case AddressAnswer::Reason::UnknownTown:
      return "a name in the address is no town of the municipality";
    case AddressAnswer::Reason::NoTown:
      return "the address names no town";
    case AddressAnswer::Reason::BlockNeeded:
      return "the town's codes differ by block number or floor, which the address does not give";
    case AddressAnswer::Reason::SeveralPlaces:
      return "the names fit more than one place";
    default:
      return "";
  }
}

}  // namespace brevanto
