// The standard label sheets and reading a sheet given by its numbers.
#include "labels/LabelSheet.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace brevanto::labels {

namespace {

std::string Number(double mm) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", mm);
  return buffer;
}

// Reads "A<sep>B" of two numbers.
bool ReadPair(const std::string& text, char sep, double& a, double& b) {
  const size_t at = text.find(sep);
  if (at == std::string::npos) return false;
  try {
    size_t used = 0;
    a = std::stod(text.substr(0, at), &used);
    if (used != at) return false;
    const std::string second = text.substr(at + 1);
    b = std::stod(second, &used);
    return used == second.size();
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadNumber(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == ',') out.emplace_back();
    else if (c != ' ') out.back() += c;
  }
  return out;
}

}  // namespace

std::string TLabelSheet::Describe() const {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows) + ", " + Number(labelWidth) + " x " +
                           Number(labelHeight) + " mm";
  return std::to_string(PerSheet()) + "面 (" + size + ")";
}

const std::vector<TLabelSheet>& StandardSheets() {
  // The sizes of the plain A4 address-label sheets most stationers sell;
  // the three-column ones run from edge to edge across the paper.
  static const std::vector<TLabelSheet> sheets = {
      {2, 6, 86.4, 42.3, 18.6, 21.6, 0, 0, "12"},
      {3, 6, 70.0, 42.3, 0, 21.6, 0, 0, "18"},
      {3, 7, 70.0, 38.1, 0, 15.15, 0, 0, "21"},
      {3, 8, 70.0, 33.9, 0, 12.9, 0, 0, "24"},
  };
  return sheets;
}

TLabelSheet ParseSheet(const std::string& text) {
  for (const auto& sheet : StandardSheets())
    if (text == sheet.name) return sheet;
  const std::vector<std::string> fields = Fields(text);
  TLabelSheet sheet;
  double columns = 0, rows = 0;
  const bool read =
      (fields.size() == 4 || fields.size() == 6) && ReadPair(fields[0], 'x', columns, rows) &&
      ReadPair(fields[1], 'x', sheet.labelWidth, sheet.labelHeight) && ReadNumber(fields[2], sheet.leftMargin) &&
      ReadNumber(fields[3], sheet.topMargin) &&
      (fields.size() == 4 || (ReadNumber(fields[4], sheet.columnGap) && ReadNumber(fields[5], sheet.rowGap)));
  if (!read)
    throw std::invalid_argument("cannot read the sheet \"" + text +
                                "\": give 12, 18, 21 or 24, or COLUMNSxROWS,WIDTHxHEIGHT,LEFT,TOP[,COLUMNGAP,ROWGAP] "
                                "in millimetres (3x8,70x33.9,0,12.9)");
  if (columns != std::floor(columns) || rows != std::floor(rows) || columns < 1 || rows < 1 || columns > 20 ||
      rows > 40)
    throw std::invalid_argument("the sheet \"" + text + "\" needs 1 to 20 columns and 1 to 40 rows");
  sheet.columns = static_cast<int>(columns);
  sheet.rows = static_cast<int>(rows);
  if (sheet.labelWidth < 10 || sheet.labelHeight < 5 || sheet.leftMargin < 0 || sheet.topMargin < 0 ||
      sheet.columnGap < 0 || sheet.rowGap < 0)
    throw std::invalid_argument("the sheet \"" + text +
                                "\": a label is at least 10 x 5 mm, and margins and gaps are not negative");
  // A hundredth of a millimetre is the sheets' own rounding.
  const double right = sheet.leftMargin + sheet.columns * sheet.labelWidth + (sheet.columns - 1) * sheet.columnGap;
  const double bottom = sheet.topMargin + sheet.rows * sheet.labelHeight + (sheet.rows - 1) * sheet.rowGap;
  if (right > kA4Width + 0.01 || bottom > kA4Height + 0.01)
    throw std::invalid_argument("the sheet \"" + text + "\" does not fit on A4 paper (its labels reach " +
                                Number(right) + " x " + Number(bottom) + " mm; A4 is 210 x 297 mm)");
  sheet.name = text;
  return sheet;
}

}  // namespace brevanto::labels
