// Kyoto's streets.
#include "postal/address/KyotoStreets.h"

#include <algorithm>
#include <vector>

namespace brevanto::address {

namespace {

// The town's name follows the last direction (三条下る東入 has two), and the
// side of the street some write after it (下る西側, 南入).
const std::vector<std::string>& Directions() {
  static const std::vector<std::string> directions{
      Sjis("上る"),   Sjis("下る"),   Sjis("入る"), Sjis("上ル"), Sjis("下ル"),   Sjis("入ル"),
      Sjis("西入"),   Sjis("東入"),   Sjis("南入"), Sjis("北入"), Sjis("上がる"), Sjis("下がる"),
      Sjis("上ガル"), Sjis("下ガル"), Sjis("西側"), Sjis("東側"), Sjis("南側"),   Sjis("北側")};
  return directions;
}

const std::string& Chome() {
  static const std::string chome = Sjis("丁目");
  return chome;
}

}  // namespace

bool StreetTown(const Municipality& m, std::string_view text, TownFound& out) {
  std::vector<size_t> cuts;
  for (const auto& d : Directions())
    for (size_t at = text.find(d); at != std::string_view::npos; at = text.find(d, at + 1))
      cuts.push_back(at + d.size());
  std::sort(cuts.rbegin(), cuts.rend());
  for (size_t cut : cuts) {
    // 堀川通寺之内上る4丁目天神北町: the street's 丁目 before the town.
    size_t p = cut;
    if (ReadNumber(text, p) >= 0 && At(text, p, Chome())) cut = p + Chome().size();
    std::string base = LongestTown(m, text.substr(cut));
    if (base.empty()) continue;
    out.base = std::move(base);
    out.street = text.substr(0, cut);
    out.length = cut + out.base.size();
    return true;
  }
  return false;
}

bool TownAfterStreet(const Municipality& m, std::string_view text, TownFound& out) {
  static const std::string kyoto = Sjis("京都市"), street = Sjis("通");
  if (!At(m.Folded(), 0, kyoto)) return false;
  // With a direction the town follows it (StreetTown), or is none of the ward's.
  for (const auto& d : Directions())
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

}  // namespace brevanto::address
