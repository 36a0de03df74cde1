// Reading the table of merged municipalities.
#include "postal/address/MergedMunicipalities.h"

#include <cstdio>
#include <map>
#include <set>

#include "postal/Normalize.h"
#include "postal/address/AddressText.h"
#include "postal/address/WardLeftOut.h"

namespace brevanto::address {

namespace {

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::string f;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') f += '"', ++i;
      else if (c == '"') quoted = false;
      else f += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(f);
      f.clear();
    } else if (c != '\r') {
      f += c;
    }
  }
  fields.push_back(f);
  return fields;
}

// The number at `pos` (ASCII digits, or 元 for the first year of an era).
long NumberAt(std::string_view s, size_t& pos) {
  static const std::string gan = "元";
  if (s.compare(pos, gan.size(), gan) == 0) {
    pos += gan.size();
    return 1;
  }
  return ReadNumber(s, pos);
}

std::string FoldedName(std::string_view cp932) { return FoldAddress(Normalize(cp932, NormalizeKind::Area)); }

}  // namespace

std::string IsoDate(std::string_view s) {
  static const std::vector<std::pair<std::string, int>> eras = {
      {"令和", 2018}, {"平成", 1988}, {"昭和", 1925}, {"", 0}};
  for (const auto& [era, offset] : eras) {
    if (s.compare(0, era.size(), era) != 0) continue;
    size_t p = era.size();
    const long year = NumberAt(s, p);
    long month = -1, day = -1;
    if (year > 0 && s.compare(p, 3, "年") == 0) {
      p += 3;
      month = ReadNumber(s, p);
      if (month > 0 && s.compare(p, 3, "月") == 0) {
        p += 3;
        day = ReadNumber(s, p);
      }
    }
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    char out[64];
    std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", year + offset, month, day);
    return out;
  }
  return {};
}

MergedMunicipalities::MergedMunicipalities(const TownIndex& index)
    : MergedMunicipalities(index, std::string(BuiltInTable()) + "\n" + std::string(GoneNamesTable())) {}

MergedMunicipalities::MergedMunicipalities(const TownIndex& index, std::string_view csvUtf8) {
  // Today's municipalities by prefecture and folded name, with and without
  // the county.
  std::map<std::pair<int, std::string>, const Municipality*> today;
  std::set<std::pair<int, std::string>> cities;  // the cities with wards
  for (const auto& m : index.Municipalities()) {
    today.emplace(std::make_pair(m.Prefecture(), std::string(m.Folded())), &m);
    if (!m.WithoutGun().empty()) today.emplace(std::make_pair(m.Prefecture(), std::string(m.WithoutGun())), &m);
    if (const std::string_view city = CityOfWardName(m.Folded()); !city.empty())
      cities.emplace(m.Prefecture(), std::string(city));
  }
  const auto& prefs = TownIndex::Prefectures();
  struct Line {
    int prefecture;
    std::string former, became, date;
  };
  std::vector<Line> lines;
  std::map<std::pair<int, std::string>, size_t> byFormer;
  size_t start = 0;
  while (start < csvUtf8.size()) {
    size_t end = csvUtf8.find('\n', start);
    if (end == std::string_view::npos) end = csvUtf8.size();
    const std::vector<std::string> f = Fields(csvUtf8.substr(start, end - start));
    start = end + 1;
    if (f.size() < 4) continue;
    const std::string pref = Sjis(f[0]);
    int p = -1;
    for (size_t i = 0; i < prefs.size(); ++i)
      if (prefs[i] == pref) p = static_cast<int>(i);
    const std::string date = IsoDate(f[3]);
    if (p < 0 || f[1].empty() || f[2].empty()) continue;  // the header, or a line this does not read
    Line l{p, Sjis(f[1]), Sjis(f[2]), date};
    // A few lines write the prefecture in the former name too (栃木県下都賀郡岩舟町).
    if (l.former.size() > pref.size() && l.former.compare(0, pref.size(), pref) == 0) l.former.erase(0, pref.size());
    byFormer.emplace(std::make_pair(p, FoldedName(l.former)), lines.size());
    lines.push_back(std::move(l));
  }
  const std::string gun = Sjis("郡");
  std::map<std::pair<int, std::string>, bool> done;  // the table repeats some lines
  for (const Line& l : lines) {
    const std::string former = FoldedName(l.former);
    if (today.count({l.prefecture, former}) || cities.count({l.prefecture, former}) ||
        !done.emplace(std::make_pair(l.prefecture, former), true).second)
      continue;  // the name is in use again, or read already
    // Today's municipality: follow the later changes of what it became.
    std::string became = FoldedName(l.became);
    const Municipality* current = nullptr;
    std::string city;
    for (int step = 0; step < 8 && !current && city.empty(); ++step) {
      if (auto it = today.find({l.prefecture, became}); it != today.end()) {
        current = it->second;
      } else if (cities.count({l.prefecture, became})) {
        city = became;
      } else if (auto next = byFormer.find({l.prefecture, became}); next != byFormer.end()) {
        became = FoldedName(lines[next->second].became);
      } else {
        break;
      }
    }
    if (!current && city.empty()) continue;
    MergedMunicipality m;
    m.former = l.former;
    m.folded = former;
    if (const size_t g = m.folded.find(gun); g != std::string::npos && g > 0 && g % 2 == 0)
      m.foldedWithoutGun = m.folded.substr(g + gun.size());
    m.current = current;
    m.date = l.date;
    m.prefecture = l.prefecture;
    m.currentCity = std::move(city);
    entries_.push_back(std::move(m));
  }
}

}  // namespace brevanto::address
