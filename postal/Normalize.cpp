// Text normalisation: full-width digits, letters, brackets and marks to their
// canonical forms, and for organization text the legal-form words to their
// short forms. Runs on every imported line and every query.
#include "postal/Normalize.h"

#include <array>
#include <string>

#include "text/TextOperations.h"

namespace brevanto {

namespace {

std::vector<NormalizeStep> BuildSteps() {
  using namespace std::string_view_literals;
  std::vector<NormalizeStep> steps;
  // Static storage for the generated two-byte patterns and their outputs.
  static std::array<std::array<char, 2>, 62> wide;
  static std::array<char, 62> narrow;
  size_t k = 0;
  auto addWide = [&](unsigned char trail, unsigned char lead, char ascii) {
    wide[k] = {static_cast<char>(lead), static_cast<char>(trail)};
    narrow[k] = ascii;
    steps.push_back({std::string_view(wide[k].data(), 2), std::string_view(&narrow[k], 1), false});
    ++k;
  };
  // 1: the phrase "（次のビルを除く）" is removed, brackets included.
  steps.push_back({"\x81\x69\x8E\x9F\x82\xCC\x83\x72\x83\x8B\x82\xF0\x8F\x9C\x82\xAD\x81\x6A"sv, ""sv, false});
  for (int d = 0; d < 10; ++d) addWide(static_cast<unsigned char>(0x4F + d), 0x82, static_cast<char>('0' + d));
  steps.push_back({"\x81\x69"sv, "("sv, false});
  steps.push_back({"\x81\x6A"sv, ")"sv, false});
  steps.push_back({"\x81\x7C"sv, "-"sv, false});
  steps.push_back({"\x81\x41"sv, "\x81\x43"sv, false});  // "、" to "，", not to ","
  steps.push_back({"\x81\x44"sv, "."sv, false});
  for (int c = 0; c < 26; ++c) addWide(static_cast<unsigned char>(0x60 + c), 0x82, static_cast<char>('A' + c));
  for (int c = 0; c < 26; ++c) addWide(static_cast<unsigned char>(0x81 + c), 0x82, static_cast<char>('a' + c));
  steps.push_back({"\x8E\xD0\x92\x63\x96\x40\x90\x6C"sv, "(\x8E\xD0)"sv, true});  // 社団法人
  steps.push_back({"\x8D\xE0\x92\x63\x96\x40\x90\x6C"sv, "(\x8D\xE0)"sv, true});  // 財団法人
  steps.push_back({"\x97\x4C\x8C\xC0\x89\xEF\x8E\xD0"sv, "(\x97\x4C)"sv, true});  // 有限会社
  steps.push_back({"\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0"sv, "(\x8A\x94)"sv, true});  // 株式会社
  steps.push_back({"\x81\x40("sv, "("sv, true});
  steps.push_back({")\x81\x40"sv, ")"sv, true});
  steps.push_back({"(("sv, "("sv, true});
  steps.push_back({"))"sv, ")"sv, true});
  return steps;
}

// Steps 2 to 68 each turn one two-byte character into another character,
// and no output is a pattern of a later one of them, so together they are one
// character map, applied in a single pass.
struct CharMap {
  // Indexed by (lead - 0x81) * 256 + trail for leads 0x81 and 0x82.
  std::array<std::string_view, 512> to{};
  CharMap() {
    const auto& steps = NormalizeSteps();
    for (size_t i = 1; i <= 67; ++i) {
      const auto& s = steps[i];
      const auto lead = static_cast<unsigned char>(s.pattern[0]);
      const auto trail = static_cast<unsigned char>(s.pattern[1]);
      to[(lead - 0x81) * 256 + trail] = s.replacement;
    }
  }
};

void ReplaceInPlace(std::string& s, std::string_view old_, std::string_view new_) {
  if (cp932::TextPos(old_, s) != 0) s = cp932::ReplaceEvery(s, old_, new_);
}

}  // namespace

const std::vector<NormalizeStep>& NormalizeSteps() {
  static const std::vector<NormalizeStep> steps = BuildSteps();
  return steps;
}

std::string Normalize(std::string_view text, NormalizeKind kind) {
  static const CharMap map;
  const auto& steps = NormalizeSteps();

  std::string removed;
  if (cp932::TextPos(steps[0].pattern, text) != 0) {
    removed = cp932::ReplaceEvery(text, steps[0].pattern, steps[0].replacement);
    text = removed;
  }

  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!cp932::IsLeadByte(b)) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (i + 1 == n) {  // a lone lead byte at the end stays as it is
      out.push_back(static_cast<char>(b));
      break;
    }
    const auto t = static_cast<unsigned char>(text[i + 1]);
    if (b <= 0x82 && !map.to[(b - 0x81) * 256 + t].empty()) {
      out.append(map.to[(b - 0x81) * 256 + t]);
    } else {
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(t));
    }
    i += 2;
  }

  if (kind == NormalizeKind::Organization) {
    for (size_t i = 68; i < steps.size(); ++i) ReplaceInPlace(out, steps[i].pattern, steps[i].replacement);
  }
  return out;
}

}  // namespace brevanto
