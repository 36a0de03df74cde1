// Towns written with a part of their name left out or added.
#include "postal/address/LooseTownNames.h"

#include <algorithm>

#include "postal/address/TownWrittenOtherwise.h"

namespace brevanto::address {

size_t LooseLength(std::string_view base, std::string_view text) {
  const TownWords& w = Words();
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

std::vector<TownFound> LooseTowns(const Municipality& m, std::string_view text) {
  const TownWords& w = Words();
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
  std::stable_sort(found.begin(), found.end(),
                   [](const TownFound& a, const TownFound& b) { return a.length > b.length; });
  return found;
}

}  // namespace brevanto::address
