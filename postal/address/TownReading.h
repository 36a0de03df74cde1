// Reading the text after a municipality's name: what the resolver's steps
// share. A town is looked for as the data writes it, then by the readings
// of the kinds of address that need their own (KyotoStreets.h,
// LooseTownNames.h, KanaTown.h, BracketedPlaces.h); its records are then
// chosen by what follows it (RecordInTown.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "postal/address/AddressAnswer.h"
#include "postal/address/AddressText.h"
#include "postal/address/TownIndex.h"

namespace brevanto::address {

struct MergedMunicipality;
struct CityOfWards;

// The words the readings of a town look for (CP932).
struct TownWords {
  std::string machi = Sjis("町"), mura = Sjis("村"), ku = Sjis("区"), dai = Sjis("第");
  // What ends a name that is itself a town's: a 小字 rarely ends so.
  std::vector<std::string> townEnds{Sjis("町"), Sjis("村"), Sjis("区"), Sjis("通"),  Sjis("条"),
                                    Sjis("丁"), Sjis("目"), Sjis("線"), Sjis("通り")};
  // A lot's letter before its number, after a dash or alone (甲123, イ85-1,
  // 蛸島町ワ-69, 本府中町ソ): the stems and the イロハ order (ロ ハ ニ as
  // the fold writes them; not エ カ, whose folded 工 力 end towns' names:
  // 大工, 上力), and the words for a lot without a number.
  std::vector<std::string> lotLetters{
      Sjis("甲"), Sjis("乙"), Sjis("丙"), Sjis("丁"), Sjis("戊"), Sjis("己"), Sjis("庚"), Sjis("辛"), Sjis("壬"),
      Sjis("癸"), Sjis("イ"), Sjis("口"), Sjis("八"), Sjis("二"), Sjis("ホ"), Sjis("ヘ"), Sjis("ト"), Sjis("チ"),
      Sjis("リ"), Sjis("ヌ"), Sjis("ル"), Sjis("ヲ"), Sjis("ワ"), Sjis("ヨ"), Sjis("タ"), Sjis("レ"), Sjis("ソ"),
      Sjis("ツ"), Sjis("ネ"), Sjis("ナ"), Sjis("ラ"), Sjis("ム"), Sjis("ウ"), Sjis("ノ"), Sjis("オ"), Sjis("ク"),
      Sjis("ヤ"), Sjis("マ"), Sjis("ケ"), Sjis("フ"), Sjis("コ"), Sjis("テ"), Sjis("ア"), Sjis("サ"), Sjis("キ"),
      Sjis("ユ"), Sjis("メ"), Sjis("ミ"), Sjis("シ"), Sjis("ヒ"), Sjis("モ"), Sjis("セ"), Sjis("ス")};
  std::vector<std::string> noLot{Sjis("無番地"), Sjis("番外地"), Sjis("地内")};
};
const TownWords& Words();

bool StartsWithWordAt(std::string_view s, size_t pos, const std::vector<std::string>& words);
bool StartsWithWord(std::string_view s, const std::vector<std::string>& words);
// On a character boundary.
bool EndsWithWord(std::string_view s, const std::vector<std::string>& words);
bool EndsWith(std::string_view s, std::string_view end);

// The name at the start of `s`: up to the first digit, dash or blank kept
// by the fold (bytes).
size_t NameLength(std::string_view s);

// The name-like part at the start of `s` as the person sees it, at most 32
// characters: it goes into a note, not a report of the whole line.
std::string LeftOverName(std::string_view s);

// The text after a town: where it starts in the whole folded address, so
// that the marks of the fold (a blank, 字) can be asked about it.
struct After {
  std::string_view text;
  size_t at = 0;  // position of text[0] in the folded address
  const FoldMarks* marks = nullptr;
  std::string_view source;                                 // the address before the fold, where `marks` point
  const std::vector<std::string>* townReadings = nullptr;  // the towns' kana keys by record, or null
  After Skip(size_t n) const {
    return {text.substr(std::min(n, text.size())), at + std::min(n, text.size()), marks, source, townReadings};
  }
  bool PartStartsAt(size_t n) const { return marks && marks->StartsPart(at + n); }
};

// A town found for the text after a municipality, and how.
struct TownFound {
  std::string base;         // the town's folded name
  size_t length = 0;        // the bytes of the text it takes
  std::string_view street;  // Kyoto: the street before the town
  bool loose = false;       // found with 町/村, a leading part or a ward left out
  size_t kanaEnd = 0;       // found by its reading: where the name ends in the text as written
};

// What one municipality makes of the text after its name.
struct TownAnswer {
  bool town = false;      // a town of it was named
  bool direct = false;    // as the data writes it, nothing but block, building, floor, room after it
  size_t townLength = 0;  // the bytes of the town's folded name
  AddressAnswer answer;
};

// One way of reading the start of an address: a municipality and where
// its town begins.
struct MunicipalityReading {
  const Municipality* municipality;
  size_t townAt;                     // in the folded text
  const MergedMunicipality* merger;  // the municipality as written before a merger, or null
  std::string formerTownPrefix;      // for a merger: the former name that today's towns may begin with
  bool bareFormer = false;           // the former name alone, with neither prefecture nor county (大門町)
  // A city with wards named without one (WardLeftOut.h): every ward reads
  // the town; `municipality` is then null.
  const CityOfWards* city = nullptr;
};

// The longest town name of `m` that `after` begins with ("" when none).
std::string LongestTown(const Municipality& m, std::string_view after);

// What follows a town leaves nothing unaccounted: block numbers, a lot's
// letter, a new part of the address (after a blank or 字), or nothing.
bool PlainAfterTown(const After& rest);

void AppendRecord(AddressAnswer& a, int64_t record);

// How well a reading did, for choosing between two of one municipality.
int Quality(const TownAnswer& a);

// What the municipality `m` makes of `after`, the text after its name.
TownAnswer ResolveInMunicipality(const Municipality& m, const After& after);

}  // namespace brevanto::address
