// The town each organisation address of JIGYOSYO.CSV lies in, derived
// from KEN_ALL.CSV by rules of the tests' own, written apart from the
// address reader so that its accuracy is measured against something it did
// not derive. Shared by the address tests and the list-filling tests.
#pragma once

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "postal/Normalize.h"
#include "text/Cp932.h"

namespace expected_towns {

using brevanto::Cp932ToUtf8;
using brevanto::NormalizeKind;
using brevanto::ReadFileBytes;
using brevanto::TqvKadrel;
using brevanto::Utf8ToCp932;

// ---- The real-scale measure ----------------------------------------------
//
// The expected answer of each organisation address comes from KEN_ALL.CSV
// by rules of this test's own, on the CSV fields themselves: the records of
// the organisation's prefecture and municipality (fields compared as
// published, so the boundary between municipality and town is the
// postal service's, not the one the reader derives); among them the town
// whose name (without its note) begins the organisation's town and block
// fields, the longest such, compared after a fold of this test's own
// (NFKC-like widths, kanji numerals before 丁(目)/条/線/番/号/地割/軒/区, 大字 and
// 字 left out, the variant characters); Kyoto's street directions skipped;
// a building's records only when the block names the building; a town
// split by 丁目 narrowed to the record whose 丁目 list holds the block's
// 丁目; no town: the municipality's record for the towns it does not list
// (or its 一円 record, or its "…の次に番地がくる場合" record before a
// number). The answer counts when its first record is one of those.

inline std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) v = v << 6 | (s[i + k] & 0x3F);
    out += v;
    i += n;
  }
  return out;
}

inline std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline const std::u32string kKanjiDigits = U"〇一二三四五六七八九";

inline std::u32string HalfWidth(std::u32string s) {
  for (auto& c : s)
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
  return s;
}

inline std::string TestFold(const std::string& utf8) {
  static const std::map<char32_t, char32_t> kVariant = {
      {U'ヶ', U'ケ'}, {U'が', U'ケ'}, {U'ノ', U'の'}, {U'之', U'の'}, {U'澤', U'沢'}, {U'廣', U'広'}, {U'冨', U'富'},
      {U'髙', U'高'}, {U'﨑', U'崎'}, {U'嵜', U'崎'}, {U'濱', U'浜'}, {U'邊', U'辺'}, {U'邉', U'辺'}, {U'嶋', U'島'},
      {U'嶌', U'島'}, {U'齋', U'斎'}, {U'齊', U'斎'}, {U'斉', U'斎'}, {U'德', U'徳'}, {U'櫻', U'桜'}, {U'國', U'国'},
      {U'瀨', U'瀬'}, {U'槇', U'槙'}, {U'螢', U'蛍'}, {U'龍', U'竜'}, {U'﨔', U'欅'}, {U'－', U'-'},  {U'ー', U'-'},
      {U'檜', U'桧'}, {U'榮', U'栄'}, {U'莵', U'菟'}, {U'曾', U'曽'}, {U'瀧', U'滝'}, {U'藏', U'蔵'}, {U'眞', U'真'},
      {U'峯', U'峰'}, {U'惠', U'恵'}, {U'條', U'条'}, {U'嶽', U'岳'}, {U'渕', U'淵'}, {U'塚', U'塚'}, {U'ニ', U'二'},
      {U'ハ', U'八'}, {U'ロ', U'口'}, {U'エ', U'工'}, {U'カ', U'力'}, {U'舟', U'船'}, {U'ヱ', U'工'}, {U'ヰ', U'イ'}};
  std::u32string s = HalfWidth(Decode(utf8));
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    long v = 0, cur = -1;
    bool multiplied = false;
    std::u32string run;
    while (j < s.size() && (kKanjiDigits.find(s[j]) != std::u32string::npos || s[j] == U'十' || s[j] == U'百')) {
      run += s[j];
      ++j;
    }
    if (!run.empty()) {
      const std::u32string after = s.substr(j, 2);
      const bool counted = after[0] == U'丁' || after[0] == U'条' || after[0] == U'線' || after[0] == U'番' ||
                           after[0] == U'号' || after == U"地割" || after[0] == U'軒' || after[0] == U'区';
      if (counted) {
        for (char32_t c : run) {
          if (c == U'十' || c == U'百') {
            v += (cur < 0 ? 1 : cur) * (c == U'十' ? 10 : 100);
            cur = -1;
            multiplied = true;
          } else {
            const long d = static_cast<long>(kKanjiDigits.find(c));
            cur = multiplied || cur < 0 ? d : cur * 10 + d;
          }
        }
        v += cur < 0 ? 0 : cur;
        for (char c : std::to_string(v)) out += static_cast<char32_t>(c);
      } else {
        out += run;
      }
      i = j;
      continue;
    }
    if (s.compare(i, 2, U"通り") == 0) {
      out += U'通';
      i += 2;
      continue;
    }
    if (s.compare(i, 2, U"大字") == 0) {
      i += 2;
      continue;
    }
    char32_t c = s[i++];
    if (c == U'字' || c == U' ' || c == U'　') continue;
    if (auto it = kVariant.find(c); it != kVariant.end()) c = it->second;
    out += c;
  }
  return Encode(out);
}

inline std::vector<std::string> CsvFields(const std::string& line) {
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

inline std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  const std::string text = Cp932ToUtf8(ReadFileBytes(path));
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line != "\r") rows.push_back(CsvFields(line));
  return rows;
}

inline std::string BaseOf(const std::string& town) { return town.substr(0, town.find("（")); }

inline bool IsBuilding(const std::string& town) {
  static const std::regex floor("（([０-９]+階|地階・階層不明)）$");
  return std::regex_search(town, floor);
}

struct KenRecord {
  std::string code, pref, city, town;
  std::string base;  // TestFold of the town without its note
  bool building = false;
  std::string kana;  // the town's reading, half-width katakana as published
};

// KEN_ALL.CSV with its records that are cut over several lines (a town
// whose bracket opens on one line and closes on a later one) put whole.
inline std::vector<KenRecord> ReadKenAll(const std::string& path) {
  std::vector<KenRecord> out;
  bool open = false;
  for (const auto& f : ReadCsv(path)) {
    if (f.size() < 9) continue;
    if (open && !out.empty() && out.back().code == f[2]) {
      out.back().town += f[8];
      out.back().kana += f[5];
    } else {
      out.push_back({f[2], f[6], f[7], f[8], {}, false, f[5]});
    }
    const std::string& t = out.back().town;
    open = t.find("（") != std::string::npos && t.find("）") == std::string::npos;
  }
  for (auto& r : out) {
    r.base = TestFold(BaseOf(r.town));
    r.building = IsBuilding(r.town);
  }
  return out;
}

// The 丁目 that a pure list or range of 丁目 holds ("（１〜１９丁目）",
// "（５、６丁目）"); empty when the note is something else.
inline std::vector<std::pair<long, long>> ChomeList(const std::string& town) {
  static const std::regex note("（([０-９、〜]+)丁目）$");
  std::smatch m;
  std::vector<std::pair<long, long>> out;
  if (!std::regex_search(town, m, note)) return out;
  std::string s = Encode(HalfWidth(Decode(m[1].str())));
  std::u32string u = Decode(s);
  long a = -1, b = -1;
  bool range = false;
  auto flush = [&] {
    if (a >= 0) out.push_back({a, range && b >= 0 ? b : a});
    a = b = -1;
    range = false;
  };
  for (char32_t c : u) {
    if (c >= U'0' && c <= U'9') {
      long& v = range ? b : a;
      v = (v < 0 ? 0 : v * 10) + (c - U'0');
    } else if (c == U'〜') {
      range = true;
    } else {
      flush();
    }
  }
  flush();
  return out;
}

struct Expected {
  std::vector<std::string> lines;  // code, space, address as the data file writes it
};

inline std::string DataLine(const KenRecord& r) {
  const std::string town = r.town == "以下に掲載がない場合" ? "" : r.town;
  return Cp932ToUtf8(Utf8ToCp932(r.code) + " " +
                     TqvKadrel::Normalize(Utf8ToCp932(r.pref + r.city + town), NormalizeKind::Area));
}

class ExpectedTowns {
 public:
  explicit ExpectedTowns(const std::vector<KenRecord>& ken) {
    for (const auto& r : ken) byCity_[r.pref + "\t" + r.city].push_back(&r);
  }

  Expected Of(const std::string& pref, const std::string& city, const std::string& town,
              const std::string& block) const {
    Expected e;
    auto it = byCity_.find(pref + "\t" + city);
    if (it == byCity_.end()) return e;
    const auto& recs = it->second;
    std::string full = TestFold(town + block);
    // Kyoto: the town after the last street direction (and the street's
    // 丁目) that a town follows, before any town the street's name begins
    // with.
    std::string best;
    size_t lastCut = std::string::npos;
    for (const char* d : {"上る", "下る", "入る", "上ル", "下ル", "入ル", "西入", "東入"})
      for (size_t at = full.find(d); at != std::string::npos; at = full.find(d, at + 1)) {
        size_t cut = at + std::string(d).size();
        static const std::regex streetChome("^[0-9]+丁目");
        std::smatch sm;
        const std::string tail = full.substr(cut);
        if (std::regex_search(tail, sm, streetChome)) cut += sm.length(0);
        if (!LongestBase(recs, full.substr(cut)).empty() && (lastCut == std::string::npos || cut > lastCut))
          lastCut = cut;
      }
    if (lastCut != std::string::npos) {
      full = full.substr(lastCut);
      best = LongestBase(recs, full);
    } else {
      best = LongestBase(recs, full);
    }
    // A ward (…区) the data does not write, before the town or inside its
    // name (紀伊長島区長島 for 長島, 榛原区萩原 for 榛原萩原).
    if (best.empty()) {
      const size_t ku = full.find("区");
      if (ku != std::string::npos && ku <= 5 * 3) {
        for (const std::string& tried : {full.substr(ku + 3), full.substr(0, ku) + full.substr(ku + 3)})
          if (best.empty() && !LongestBase(recs, tried).empty()) {
            full = tried;
            best = LongestBase(recs, tried);
          }
      }
    }
    // 町 written inside a name the data writes without it (光珠内町東山), or
    // the leading part of a compound name left out (メム for 深川町メム).
    if (best.empty()) {
      for (const KenRecord* r : recs) {
        const std::string& b = r->base;
        if (r->building || b.empty()) continue;
        for (size_t at = full.find("町"); at != std::string::npos && best.empty(); at = full.find("町", at + 1)) {
          const std::string without = full.substr(0, at) + full.substr(at + 3);
          if (without.compare(0, b.size(), b) == 0 && b.size() > at) best = b, full = without;
        }
        const size_t machi = b.find("町");
        if (best.empty() && machi != std::string::npos && machi > 0 && b.size() > machi + 6) {
          const std::string tail = b.substr(machi + 3);
          if (full.compare(0, tail.size(), tail) == 0 && full.size() > tail.size() && full[tail.size()] >= '0' &&
              full[tail.size()] <= '9')
            best = b, full = b + full.substr(tail.size());
        }
        if (!best.empty()) break;
      }
    }
    // 町 or 村 left out of the town's name (太田市大字飯塚 for 飯塚町).
    if (best.empty()) {
      for (const KenRecord* r : recs) {
        const std::string& b = r->base;
        for (const char* suffix : {"町", "村"}) {
          const size_t n = std::string(suffix).size();
          if (r->building || b.size() <= n || b.compare(b.size() - n, n, suffix) != 0) continue;
          const std::string stem = b.substr(0, b.size() - n);
          if (full.compare(0, stem.size(), stem) == 0 && full.size() > stem.size() && full[stem.size()] >= '0' &&
              full[stem.size()] <= '9')
            best = b, full = b + full.substr(stem.size());
        }
      }
    }
    if (best.empty()) {
      const bool lot = !full.empty() && full[0] >= '0' && full[0] <= '9';
      for (const KenRecord* r : recs)
        if ((lot && r->town.find("の次に番地がくる場合") != std::string::npos)) e.lines.push_back(DataLine(*r));
      if (!e.lines.empty()) return e;
      for (const KenRecord* r : recs)
        if (r->town == "以下に掲載がない場合" || r->town.find("一円") != std::string::npos)
          e.lines.push_back(DataLine(*r));
      return e;
    }
    const std::string rest = full.substr(best.size());
    // A building named in the block: its records.
    for (const KenRecord* r : recs) {
      if (!r->building) continue;
      const std::string& b = r->base;
      if (b.size() > best.size() && b.compare(0, best.size(), best) == 0 &&
          rest.find(b.substr(best.size())) != std::string::npos)
        e.lines.push_back(DataLine(*r));
    }
    if (!e.lines.empty()) return e;
    std::vector<const KenRecord*> town_;
    for (const KenRecord* r : recs)
      if (!r->building && r->town != "以下に掲載がない場合" && r->base == best) town_.push_back(r);
    // A town split by 丁目: the record whose list holds the block's 丁目.
    static const std::regex chome("^([0-9]+)丁目");
    std::smatch m;
    if (town_.size() > 1 && std::regex_search(rest, m, chome)) {
      const long n = std::stol(m[1].str());
      std::vector<const KenRecord*> kept, others;
      for (const KenRecord* r : town_) {
        const auto list = ChomeList(r->town);
        bool holds = false;
        for (const auto& [a, b] : list) holds = holds || (n >= a && n <= b);
        if (holds) kept.push_back(r);
        else if (list.empty()) others.push_back(r);
      }
      town_ = !kept.empty() ? kept : !others.empty() ? others : town_;
    }
    for (const KenRecord* r : town_) e.lines.push_back(DataLine(*r));
    return e;
  }

 private:
  static std::string LongestBase(const std::vector<const KenRecord*>& recs, const std::string& full) {
    std::string best;
    for (const KenRecord* r : recs) {
      if (r->town == "以下に掲載がない場合" || r->building) continue;
      const std::string& b = r->base;
      if (!b.empty() && b.size() > best.size() && full.compare(0, b.size(), b) == 0) best = b;
    }
    return best;
  }

  std::map<std::string, std::vector<const KenRecord*>> byCity_;
};

}  // namespace expected_towns
