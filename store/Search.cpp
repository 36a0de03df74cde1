// Search: a plain substring or code-prefix scan over the records, on the
// bytes of the data files in place (RecordScan.h).
#include "Kadrel.h"
#include "RecordScan.h"

namespace brevanto {

int TqvKadrel::Search(std::string query, int mode, int scope) {
  if (scope < 1 || scope > 3) return kSearchBadScope;
  const std::string q = Normalize(query, 2);
  if (mode < 0 || mode > 5) return kSearchBadMode;
  if (mode == 2 && scope == 1) return kSearchOrgModeAreaScope;
  static const size_t kCodeLength[] = {0, 0, 0, 3, 5, 7};
  if (mode >= 3 && q.size() != kCodeLength[mode]) return kSearchBadLength;

  Results_.Clear();
  const bool area = scope == 1 || scope == 3;
  const bool org = scope == 2 || scope == 3;
  const LineText& a = AreaText_;
  const LineText& o = OrgText_;
  switch (mode) {
    case 0:
      if (area) ScanText(a, a.Text(), 2, {0, 1}, q, Results_);
      if (org) ScanText(o, o.Text(), 3, {0, 2}, q, Results_);
      break;
    case 1:
      if (area) ScanText(a, a.Text(), 2, {1, 1}, q, Results_);
      if (org) ScanText(o, o.Text(), 3, {1, 1}, q, Results_);
      break;
    case 2:  // organization names only; area records have none
      if (org) ScanText(o, o.Text(), 3, {2, 2}, q, Results_);
      break;
    default:
      if (area) ScanCode(a, a.Text(), 2, q, Results_);
      if (org) ScanCode(o, o.Text(), 3, q, Results_);
      break;
  }
  SortLines(Results_);
  return kSearchOk;
}

}  // namespace brevanto
