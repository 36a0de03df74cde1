// Reading a municipality written in kana.
#include "postal/address/KanaMunicipality.h"

#include "postal/reading/ReadingKeys.h"

namespace brevanto::address {

namespace {

// The municipality's reading: that of its record for the towns it does not
// list, its one record, or its first town's.
const std::string* ReadingOf(const Municipality& m, const std::vector<std::string>& readings) {
  const int64_t record = m.OtherTowns() >= 0  ? m.OtherTowns()
                         : m.Whole() >= 0     ? m.Whole()
                         : !m.Towns().empty() ? static_cast<int64_t>(m.Towns()[0].Record())
                                              : -1;
  if (record < 0 || static_cast<size_t>(record) >= readings.size()) return nullptr;
  return &readings[static_cast<size_t>(record)];
}

}  // namespace

bool StartsWithKana(std::string_view source, const FoldMarks& marks, size_t from) {
  return from < marks.sourceOf.size() && marks.sourceOf[from] < source.size() &&
         static_cast<unsigned char>(source[marks.sourceOf[from]]) >= 0x80 && IsKanaChar(source, marks.sourceOf[from]);
}

std::vector<std::pair<const Municipality*, size_t>> KanaMunicipalities(const TownIndex& index,
                                                                       const std::vector<std::string>& readings,
                                                                       std::string_view text, size_t from,
                                                                       int prefecture, const FoldMarks& marks,
                                                                       std::string_view source) {
  std::vector<std::pair<const Municipality*, size_t>> out;
  if (!StartsWithKana(source, marks, from)) return out;
  const size_t begin = marks.sourceOf[from];
  size_t end = begin;
  while (end < source.size() && static_cast<unsigned char>(source[end]) >= 0x80 && IsKanaChar(source, end))
    end += CharLength(source, end);
  const std::string key = PackedKanaKey(source.substr(begin, end - begin));
  if (key.empty()) return out;
  size_t after = from;  // where the kana ends in the folded text
  while (after < marks.sourceOf.size() && after < text.size() && marks.sourceOf[after] < end) ++after;
  for (const auto& m : index.Municipalities()) {
    if (prefecture >= 0 && m.Prefecture() != prefecture) continue;
    const std::string* reading = ReadingOf(m, readings);
    if (!reading || reading->size() < key.size() || reading->compare(0, key.size(), key) != 0) continue;
    if (reading->size() == key.size()) {
      out.push_back({&m, after});
      continue;
    }
    // The reading of the name's first part, then the rest of it as the data
    // writes it: さっぽろし + 中央区.
    const std::string_view name = m.Folded();
    for (size_t k = 0; k < name.size(); k += CharLength(name, k))
      if (k > 0 && At(text, after, name.substr(k))) {
        out.push_back({&m, after + name.size() - k});
        break;
      }
  }
  return out;
}

}  // namespace brevanto::address
