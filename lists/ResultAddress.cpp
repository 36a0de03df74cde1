// Writing the result address of a row.
#include "lists/ResultAddress.h"

#include <algorithm>

#include "postal/Normalize.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/AddressText.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

using address::CharLength;

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view e) {
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

// The town without its note; "" for the records that stand for the whole
// municipality (…一円, …の次に番地がくる場合).
std::string TownOf(std::string_view town) {
  static const std::string ichien = Utf8ToCp932("一円"), nextLot = Utf8ToCp932("の次に番地がくる場合");
  const size_t open = town.find('(');
  if (open != std::string_view::npos) town = town.substr(0, open);
  if (EndsWith(town, ichien) || EndsWith(town, nextLot)) return std::string();
  return std::string(town);
}

// Where `part` ends in `text` at or after `from`, on character boundaries:
// as it stands, else compared folded (大字 left out, kanji numerals, spelling
// variants); npos when it is not there. `text` is folded once, each folded
// byte knowing where it came from: folding ever longer pieces of it took
// time that grew with the square of its length.
size_t EndOf(std::string_view text, size_t from, std::string_view part) {
  if (part.empty()) return from;
  // Found as bytes, then kept only where it starts on a character.
  size_t boundary = from;
  for (size_t at = text.find(part, from); at != std::string_view::npos; at = text.find(part, at + 1)) {
    while (boundary < at) boundary += CharLength(text, boundary);
    if (boundary == at) return at + part.size();
  }
  const std::string target = address::FoldAddress(part);
  if (target.empty()) return std::string_view::npos;
  const std::string_view tail = text.substr(from);
  address::FoldMarks marks;
  const std::string folded = address::FoldAddress(tail, &marks);
  if (marks.sourceOf.size() < folded.size()) return std::string_view::npos;
  boundary = 0;
  for (size_t at = folded.find(target); at != std::string::npos; at = folded.find(target, at + 1)) {
    while (boundary < at) boundary += CharLength(folded, boundary);
    if (boundary != at) continue;
    const size_t last = marks.sourceOf[at + target.size() - 1];
    return from + last + CharLength(tail, last);
  }
  return std::string_view::npos;
}

// The length of the UTF-8 character at `i` (1 for a byte that begins none).
size_t Utf8CharLength(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return std::min(n, s.size() - i);
}

// Written text (UTF-8) in the normal CP932 form that the matching reads,
// and for each of its bytes (and one past its end) where in the written
// text its character begins. Converted one character at a time: the
// normalisation maps characters one by one (its one phrase rule,
// （次のビルを除く）, is for the data's text, never typed), and a character
// CP932 lacks becomes a NUL that matches nothing.
struct NormalText {
  std::string text;
  std::vector<size_t> from;
};

NormalText NormalOf(std::string_view written) {
  NormalText n;
  n.text.reserve(written.size());
  n.from.reserve(written.size() + 1);
  for (size_t i = 0; i < written.size();) {
    const size_t len = Utf8CharLength(written, i);
    n.text += Normalize(Utf8ToCp932(written.substr(i, len)), NormalizeKind::Area);
    n.from.resize(n.text.size(), i);
    i += len;
  }
  n.from.push_back(written.size());
  return n;
}

bool IsBlankAt(std::string_view s, size_t i, size_t& length) {
  // A line break inside a cell sets off as a blank does: a 番地以降 never begins with one.
  if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n') return length = 1, true;
  if (StartsWith(s.substr(i), "　")) return length = 3, true;
  return false;
}

// The value of the digit at `i`, ASCII or full-width, and its length; -1
// when there is none.
int DigitAt(std::string_view s, size_t i, size_t& length) {
  if (i < s.size() && s[i] >= '0' && s[i] <= '9') return length = 1, s[i] - '0';
  if (i + 3 <= s.size() && s[i] == '\xEF' && s[i + 1] == '\xBC' && s[i + 2] >= '\x90' && s[i + 2] <= '\x99')
    return length = 3, s[i + 2] - '\x90';
  return -1;
}

// A number at `i`: digits, or kanji numerals that a block word follows
// (三丁目, 十二番地). Moves `i` past it; -1 when there is none.
long NumberAt(std::string_view s, size_t& i) {
  size_t length = 0;
  if (DigitAt(s, i, length) >= 0) {
    long n = 0;
    for (int d; (d = DigitAt(s, i, length)) >= 0; i += length)
      if (n < 100000000) n = n * 10 + d;
    return n;
  }
  static const char* const digits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  size_t j = i;
  long total = 0, current = -1;
  bool any = false;
  for (;;) {
    bool took = false;
    for (size_t d = 0; d < 10; ++d)
      if (StartsWith(s.substr(j), digits[d])) {
        current = (current < 0 ? 0 : current * 10) + static_cast<long>(d);
        j += 3;
        took = any = true;
        break;
      }
    if (took) continue;
    const bool ten = StartsWith(s.substr(j), "十");
    if (ten || StartsWith(s.substr(j), "百")) {
      total += (current < 0 ? 1 : current) * (ten ? 10 : 100);
      current = -1;
      j += 3;
      any = true;
      continue;
    }
    break;
  }
  if (!any) return -1;
  bool word = false;
  for (const char* w : {"丁目", "番", "号"}) word = word || StartsWith(s.substr(j), w);
  if (!word) return -1;
  i = j;
  return total + (current < 0 ? 0 : current);
}

}  // namespace

std::string DashedRest(std::string_view s) {
  struct Link {
    std::string word;
    bool closes;  // ends a number even when no number follows (3丁目, 5番地, 1号)
    bool dash;
  };
  static const std::vector<Link> links = [] {
    std::vector<Link> v;
    // The longest first, so that 番地の is not read as 番 and then 地の.
    for (const char* w : {"丁目", "番地の", "番地", "番の", "番", "号の", "号", "の", "-", "－", "‐", "ー", "―", "−"}) {
      const std::string word = w;
      const bool dash = word.size() <= 3 && word != "の" && word != "番" && word != "号";
      v.push_back({word, word == "丁目" || word == "番地" || word == "番" || word == "号", dash});
    }
    return v;
  }();
  size_t i = 0, blank = 0;
  while (i < s.size() && IsBlankAt(s, i, blank)) i += blank;
  std::string out;
  size_t numbers = 0;
  bool chome = false;  // the last number closed with 丁目
  for (;;) {
    size_t at = i;
    const long n = NumberAt(s, at);
    if (n < 0) break;
    if (!out.empty()) out += '-';
    out += std::to_string(n);
    ++numbers;
    i = at;
    chome = StartsWith(s.substr(i), "丁目");
    // The word after the number; a link is taken only when a number follows.
    bool linked = false;
    for (const auto& link : links) {
      if (!StartsWith(s.substr(i), link.word)) continue;
      size_t next = i + link.word.size();
      if (NumberAt(s, next) >= 0) {
        i += link.word.size();
        linked = true;
      } else if (link.closes) {
        i += link.word.size();
      }
      break;
    }
    if (!linked) break;
  }
  // A 丁目 alone stays one: "5丁目" is the place, "5" would read as a lot.
  if (numbers == 1 && chome) out += "丁目";
  // A dash after the numbers binds what follows to them (4028-ロ).
  bool bound = false;
  if (!out.empty())
    for (const auto& link : links)
      if (link.dash && !bound && StartsWith(s.substr(i), link.word)) {
        i += link.word.size();
        out += '-';
        bound = true;
      }
  while (i < s.size() && IsBlankAt(s, i, blank)) i += blank;
  std::string tail;
  bool space = false;
  while (i < s.size()) {
    if (IsBlankAt(s, i, blank)) {
      space = true;
      i += blank;
      continue;
    }
    if (space && !tail.empty()) tail += ' ';
    space = false;
    const size_t len = Utf8CharLength(s, i);
    tail.append(s.substr(i, len));
    i += len;
  }
  if (out.empty() || bound) return out + tail;
  return tail.empty() ? out : out + " " + tail;
}

ResultAddresses::ResultAddresses(const address::AddressResolver& resolver)
    : resolver_(resolver), municipalityOf_(resolver.Index().RecordCount(), -1) {
  const auto& ms = resolver.Index().Municipalities();
  for (size_t m = 0; m < ms.size(); ++m) {
    auto mark = [&](int64_t r) {
      if (r >= 0 && static_cast<size_t>(r) < municipalityOf_.size()) municipalityOf_[r] = static_cast<int32_t>(m);
    };
    for (const auto& t : ms[m].Towns()) mark(t.Record());
    mark(ms[m].OtherTowns());
    mark(ms[m].Whole());
  }
  for (const auto& muni : ms) {
    bool anyBuilding = false;
    for (const auto& t : muni.Towns()) anyBuilding = anyBuilding || !t.Building().empty();
    if (!anyBuilding) continue;
    std::vector<std::string> towns;
    for (const auto& t : muni.Towns())
      if (t.Building().empty()) towns.push_back(Make(t.Record()).town);
    for (const auto& t : muni.Towns()) {
      if (t.Building().empty()) continue;
      const std::string whole = Make(t.Record()).town;
      std::string best;
      for (const auto& town : towns)
        if (town.size() > best.size() && StartsWith(whole, town)) best = town;
      townOfBuilding_[t.Record()] = best;
    }
  }
}

const AddressParts& ResultAddresses::Of(uint32_t record) const {
  if (record >= made_.size()) made_.resize(resolver_.Index().RecordCount());
  if (record >= made_.size()) {  // no such record: nothing to write
    static const AddressParts none;
    return none;
  }
  if (!made_[record]) made_[record] = std::make_unique<AddressParts>(Make(record));
  return *made_[record];
}

AddressParts ResultAddresses::Make(uint32_t record) const {
  AddressParts parts;
  const auto& index = resolver_.Index();
  const std::string_view address = index.Address(record);
  const int32_t m = record < municipalityOf_.size() ? municipalityOf_[record] : -1;
  if (m < 0) {  // not under a municipality the index knows: the address whole
    parts.town = TownOf(address);
    return parts;
  }
  const auto& muni = index.Municipalities()[static_cast<size_t>(m)];
  parts.prefecture = address::TownIndex::Prefectures()[static_cast<size_t>(muni.Prefecture())];
  parts.municipality = std::string(muni.Name());
  const size_t head = parts.prefecture.size() + parts.municipality.size();
  const auto building = townOfBuilding_.find(record);
  if (building != townOfBuilding_.end()) parts.town = building->second;
  else parts.town = address.size() > head ? TownOf(address.substr(head)) : std::string();
  return parts;
}

std::string AddressParts::WholeUtf8() const { return Cp932ToUtf8(Postal()) + rest; }

AddressParts ResultAddresses::Of(uint32_t record, std::string_view written) const {
  AddressParts parts = Of(record);
  const NormalText normal = NormalOf(written);
  size_t from = 0;
  size_t end = EndOf(normal.text, 0, parts.municipality);
  if (end == std::string_view::npos) {
    // Written without the county: the municipality's own name.
    static const std::string gun = Utf8ToCp932("郡");
    const size_t g = parts.municipality.find(gun);
    if (g != std::string::npos)
      end = EndOf(normal.text, 0, std::string_view(parts.municipality).substr(g + gun.size()));
  }
  if (end != std::string_view::npos) from = end;
  end = EndOf(normal.text, from, parts.town);
  if (end == std::string_view::npos) return parts;
  parts.afterTown = std::string(written.substr(normal.from[end]));
  parts.townFound = true;
  parts.rest = DashedRest(parts.afterTown);
  return parts;
}

std::string AsWritten(std::string_view written, std::string_view folded) {
  if (folded.empty()) return {};
  const NormalText normal = NormalOf(written);
  address::FoldMarks marks;
  const std::string all = address::FoldAddress(normal.text, &marks);
  if (marks.sourceOf.size() < all.size()) return {};
  size_t boundary = 0;
  for (size_t at = all.find(folded); at != std::string::npos; at = all.find(folded, at + 1)) {
    while (boundary < at) boundary += CharLength(all, boundary);
    if (boundary != at) continue;
    const size_t first = marks.sourceOf[at], last = marks.sourceOf[at + folded.size() - 1];
    const size_t begin = normal.from[first], end = normal.from[last + CharLength(normal.text, last)];
    return std::string(written.substr(begin, end - begin));
  }
  return {};
}

}  // namespace brevanto::lists
