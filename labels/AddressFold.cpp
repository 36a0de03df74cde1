// Folding an address into two lines.
#include "labels/AddressFold.h"

#include <algorithm>

namespace brevanto::labels {

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000) || c == QLatin1Char('\t'); }

bool IsDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QChar(0xFF10) && c <= QChar(0xFF19));
}

// Letters, digits and the signs that hold a number together ("1-9-1",
// "B1F", "No.5"), and katakana (a building's name, マンション): a fold
// inside a run of them would cut a number or a word.
bool HoldsTogether(QChar c) {
  return (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'))) ||
         IsDigit(c) || c == QChar(0xFF0D) || c == QChar(0x2212) || (c >= QChar(0x30A1) && c <= QChar(0x30FC));
}

QString Trimmed(const QString& s) {
  int from = 0, to = static_cast<int>(s.size());
  while (from < to && IsBlank(s[from])) ++from;
  while (to > from && IsBlank(s[to - 1])) --to;
  return s.mid(from, to - from);
}

}  // namespace

int MunicipalityEnd(const QString& a) {
  const int n = static_cast<int>(a.size());
  int at = 0;
  // The prefecture: 東京都, 北海道, 京都府 and 大阪府, else a name of two or
  // three kanji with 県.
  for (const char16_t* p : {u"東京都", u"北海道", u"京都府", u"大阪府"})
    if (a.startsWith(QString::fromUtf16(p))) at = 3;
  if (at == 0)
    for (int i = 2; i <= 3 && i < n; ++i)
      if (a[i] == QChar(u'県')) {
        at = i + 1;
        break;
      }
  auto find = [&](char16_t c, int from, int within) {
    for (int i = from; i < n && i < from + within; ++i)
      if (a[i] == QChar(c)) return i;
    return -1;
  };
  // A county: its town or village ends the municipality.
  if (const int gun = find(u'郡', at + 1, 5); gun >= 0) {
    for (int i = gun + 2; i < n && i < gun + 6; ++i)
      if (a[i] == QChar(u'町') || a[i] == QChar(u'村')) return i + 1;
    return 0;
  }
  // A city, and a ward of a city that has them. A city's name may hold
  // 市 itself (市川市, 四日市市): the mark is one that ends a name of at
  // least two characters, and a doubled one is taken whole.
  if (const int shi = find(u'市', at + 1, 6); shi >= 0) {
    int end = shi + 1;
    if (end < n && a[end] == QChar(u'市')) ++end;
    if (const int ku = find(u'区', end + 1, 4); ku >= 0) return ku + 1;
    return end;
  }
  // Tokyo's wards and towns and villages outside counties.
  for (const char16_t mark : {u'区', u'町', u'村'})
    if (const int i = find(mark, at + 1, 4); i >= 0) return i + 1;
  return 0;
}

std::vector<int> PreferredFolds(const QString& a) {
  std::vector<int> folds;
  const int n = static_cast<int>(a.size());
  int firstDigit = -1;
  for (int i = 1; i < n; ++i)
    if (IsDigit(a[i])) {
      firstDigit = i;
      break;
    }
  // Before the building: the first blank after the block numbers (or the
  // first blank at all in an address without numbers).
  for (int i = std::max(firstDigit, 1); i < n; ++i)
    if (IsBlank(a[i])) {
      folds.push_back(i);
      break;
    }
  if (firstDigit > 0) folds.push_back(firstDigit);
  if (const int end = MunicipalityEnd(a); end > 0 && end < n) folds.push_back(end);
  folds.erase(std::unique(folds.begin(), folds.end()), folds.end());
  return folds;
}

TFoldedAddress FoldAddress(const QString& address, double width, double maxPoint, double minPoint,
                           const TTextWidth& measure) {
  const QString text = Trimmed(address);
  auto split = [&](int at, TFoldedAddress& out) {
    out.first = Trimmed(text.left(at));
    out.second = Trimmed(text.mid(at));
  };
  auto fits = [&](const QString& s, double point) { return measure(s, point) <= width + 1e-6; };
  const std::vector<int> preferred = PreferredFolds(text);
  constexpr double kStep = 0.5;
  TFoldedAddress folded;
  // The largest size at which the whole or a preferred fold fits.
  for (double point = maxPoint; point >= minPoint - 1e-9; point -= kStep) {
    folded.point = point;
    if (fits(text, point)) {
      folded.first = text;
      return folded;
    }
    for (const int at : preferred) {
      split(at, folded);
      if (!folded.first.isEmpty() && fits(folded.first, point) && fits(folded.second, point)) return folded;
    }
  }
  // The last resort: the latest place that keeps numbers and words whole,
  // at the largest size where it fits.
  const int n = static_cast<int>(text.size());
  std::vector<int> anywhere;
  for (int i = n - 1; i > 0; --i)
    if (!(HoldsTogether(text[i - 1]) && HoldsTogether(text[i]))) anywhere.push_back(i);
  for (double point = maxPoint; point >= minPoint - 1e-9; point -= kStep) {
    folded.point = point;
    for (const int at : anywhere) {
      split(at, folded);
      if (!fits(folded.first, point)) continue;
      if (fits(folded.second, point)) return folded;
      break;  // an earlier fold leaves the second line longer still
    }
  }
  // Nothing fits at the smallest size: the fold whose longer line is
  // shortest, narrowed to the width.
  folded.point = minPoint;
  int best = n;
  double bestWidth = measure(text, minPoint);
  for (int at : anywhere) {
    TFoldedAddress f;
    split(at, f);
    const double w = std::max(measure(f.first, minPoint), measure(f.second, minPoint));
    if (w < bestWidth) bestWidth = w, best = at;
  }
  split(best, folded);
  folded.stretch = bestWidth > width ? width / bestWidth : 1;
  return folded;
}

}  // namespace brevanto::labels
