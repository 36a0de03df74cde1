// Reads customer barcodes back from a page rendered as a grey image, as a
// sorting machine would, knowing nothing of how they were drawn: the bars'
// columns found in the image, each bar's extent classified as long (1),
// semi-long up (2), semi-long down (3) or timing (4), the bars decoded
// against the symbol's table, and the check character checked.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bar_reader {

// A binary PGM (P5), as `pdftoppm -gray` writes it.
struct Gray {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool Dark(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};

inline Gray ReadPgm(const std::string& path) {
  Gray g;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 255) return {};
  g.pixels.resize(static_cast<size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

struct Found {
  std::string bars;             // '1'..'4', one a bar
  int left = 0, right = 0;      // the first bar's left and the last bar's right column
  int top = 0, bottom = 0;      // the long bars' extent
  double pitch = 0, width = 0;  // pixels, averaged
};

// The dark runs along row y between x0 and x1: [from, to) pairs.
inline std::vector<std::pair<int, int>> Runs(const Gray& g, int y, int x0, int x1) {
  std::vector<std::pair<int, int>> runs;
  for (int x = x0; x < x1;) {
    if (!g.Dark(x, y)) {
      ++x;
      continue;
    }
    const int from = x;
    while (x < x1 && g.Dark(x, y)) ++x;
    runs.emplace_back(from, x);
  }
  return runs;
}

// The barcode inside the rectangle, from the lowest row that crosses 67
// narrow bars (the timing bars' band, which every bar crosses); empty when
// there is none.
inline std::optional<Found> FindBars(const Gray& g, int x0, int y0, int x1, int y1) {
  for (int y = y1 - 1; y >= y0; --y) {
    const auto runs = Runs(g, y, x0, x1);
    if (runs.size() != 67) continue;
    Found f;
    f.left = runs.front().first;
    f.right = runs.back().second;
    f.pitch = double(runs.back().first - runs.front().first) / 66;
    std::vector<std::pair<int, int>> extent;
    for (const auto& [from, to] : runs) {
      f.width += double(to - from) / 67;
      const int x = (from + to) / 2;
      int top = y, bottom = y;
      while (top > y0 && g.Dark(x, top - 1)) --top;
      while (bottom + 1 < y1 && g.Dark(x, bottom + 1)) ++bottom;
      extent.emplace_back(top, bottom);
    }
    f.top = extent[0].first, f.bottom = extent[0].second;
    for (const auto& [top, bottom] : extent) f.top = std::min(f.top, top), f.bottom = std::max(f.bottom, bottom);
    const int tolerance = (f.bottom - f.top) / 6;
    for (const auto& [top, bottom] : extent) {
      const bool up = top - f.top <= tolerance, down = f.bottom - bottom <= tolerance;
      f.bars += up && down ? '1' : up ? '2' : down ? '3' : '4';
    }
    return f;
  }
  return std::nullopt;
}

// The characters of the bars, written "1000013" "1-3-2-503" "CC4"...,
// check character last after a "/"; empty when the bars are not a
// barcode: no start or stop, a pattern of no character, a check that fails.
inline std::string Decode(const std::string& bars) {
  // The symbol's table: the characters 1-9, 0, the hyphen, CC1-CC8, by the
  // value each counts for in the check (0-18).
  static const struct {
    const char* bars;
    const char* text;
    int value;
  } table[] = {
      {"114", "1", 1},    {"132", "2", 2},    {"312", "3", 3},    {"123", "4", 4},    {"141", "5", 5},
      {"321", "6", 6},    {"213", "7", 7},    {"231", "8", 8},    {"411", "9", 9},    {"144", "0", 0},
      {"414", "-", 10},   {"324", "CC1", 11}, {"342", "CC2", 12}, {"234", "CC3", 13}, {"432", "CC4", 14},
      {"243", "CC5", 15}, {"423", "CC6", 16}, {"441", "CC7", 17}, {"111", "CC8", 18},
  };
  if (bars.size() != 67 || bars.compare(0, 2, "13") != 0 || bars.compare(65, 2, "31") != 0) return {};
  std::string text;
  int total = 0;
  for (int i = 0; i < 21; ++i) {
    const std::string three = bars.substr(2 + 3 * static_cast<size_t>(i), 3);
    bool known = false;
    for (const auto& t : table)
      if (three == t.bars) {
        if (i == 20) text += "/";
        text += t.text;
        total += t.value;
        known = true;
      }
    if (!known) return {};
  }
  return total % 19 == 0 ? text : std::string();
}

}  // namespace bar_reader
