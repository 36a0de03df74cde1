// Places named in brackets after a town.
#include "postal/address/BracketedPlaces.h"

namespace brevanto::address {

void ShorterTownNamingMore(const Municipality& m, std::string_view text, TownFound& found) {
  size_t most = found.length;
  for (const auto& e : m.Towns()) {
    if (e.Kind() != NoteKind::Places || e.Base().size() >= found.length || !At(text, 0, e.Base())) continue;
    for (const NotePlace& place : e.Note().places)
      if (place.ranges.empty() && e.Base().size() + place.name.size() > most && At(text, e.Base().size(), place.name)) {
        most = e.Base().size() + place.name.size();
        found.base = std::string(e.Base());
        found.length = found.base.size();
      }
  }
}

std::string BracketHint(std::string_view afterTown) {
  std::string hinted;
  if (!afterTown.empty() && afterTown[0] == '(') {
    const size_t close = afterTown.find(')');
    if (close != std::string_view::npos)
      hinted = std::string(afterTown.substr(1, close - 1)) + std::string(afterTown.substr(close + 1));
  }
  return hinted;
}

}  // namespace brevanto::address
