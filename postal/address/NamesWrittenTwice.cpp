// Names written twice.
#include "postal/address/NamesWrittenTwice.h"

#include "postal/address/AddressText.h"
#include "postal/address/TownReading.h"

namespace brevanto::address {

namespace {

// The bytes of a name at `at` of at most eight characters that ends with
// `word` (三島郡, 札幌市), or 0.
size_t NameEndingWith(std::string_view text, size_t at, std::string_view word) {
  for (size_t i = at, chars = 0; i < text.size() && chars < 8 && !IsDigit(text[i]); i += CharLength(text, i), ++chars)
    if (i > at && At(text, i, word)) return i + word.size() - at;
  return 0;
}

}  // namespace

size_t PastNamesWrittenTwice(std::string_view text, size_t at, std::string_view prefecture) {
  if (!prefecture.empty() && At(text, at, prefecture)) at += prefecture.size();
  static const std::string gun = Sjis("郡"), shi = Sjis("市");
  for (const std::string* word : {&gun, &shi}) {
    const size_t n = NameEndingWith(text, at, *word);
    if (n > 0 && At(text, at + n, text.substr(at, n))) at += n;
  }
  return at;
}

size_t PastMunicipalityWrittenTwice(const Municipality& m, std::string_view text, size_t townAt,
                                    std::string_view prefecture) {
  size_t p = townAt;
  if (!prefecture.empty() && At(text, p, prefecture)) p += prefecture.size();
  static const std::string gun = Sjis("郡");
  const std::string_view folded = m.Folded();
  const size_t g = folded.find(gun);
  const std::string_view withoutGun =
      g == std::string_view::npos || g == 0 || g % 2 != 0 || EndsWith(folded, Sjis("市"))
          ? std::string_view()
          : folded.substr(g + gun.size());
  for (const std::string_view name : {folded, withoutGun}) {
    if (name.empty() || !At(text, p, name)) continue;
    // A town of the municipality that begins with its name is that town.
    if (LongestTown(m, text.substr(townAt)).size() >= p - townAt + name.size()) return townAt;
    return p + name.size();
  }
  return townAt;
}

}  // namespace brevanto::address
