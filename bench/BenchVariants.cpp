// Search by spelling variants against the exact search of the same queries
// (those of bench_search), each mode with scope 3, on one store whose folded
// copy of the records already exists; then the first search by variants of
// a fresh store, which makes that copy, against the first exact search.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Queries.h"
#include "postal/Kadrel.h"
#include "text/Cp932.h"

namespace {

using brevanto::SearchMatching;

size_t SearchAll(brevanto::TqvKadrel& store, const std::vector<std::string>& queries, int mode, SearchMatching m) {
  using brevanto::SearchScope;
  size_t results = 0;
  for (const auto& q : queries) {
    if (store.Search(q, static_cast<brevanto::SearchMode>(mode), SearchScope::Both, m) != brevanto::SearchResult::Ok)
      throw std::runtime_error("search failed");
    results += store.Results().Count();
  }
  return results;
}

double Seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string dataDir = bench::ImportedDataDir(csv);
  brevanto::TqvKadrel store(dataDir);
  std::printf("search by variants over %d area and %d organization records, scope 3\n", store.AreaCount(),
              store.OrgCount());
  std::printf("  mode  queries  variants   exact       ratio   results (variants / exact)\n");
  for (int mode = 0; mode <= 5; ++mode) {
    std::vector<std::string> queries;
    for (const auto& q : mode <= 2 ? bench::kTextQueries : bench::kCodeQueries[mode - 3])
      queries.push_back(brevanto::Utf8ToCp932(q));
    size_t exact = 0, variants = 0;
    const bench::Paired t = bench::Interleave(
        15, [&] { exact = SearchAll(store, queries, mode, SearchMatching::Exact); },
        [&] { variants = SearchAll(store, queries, mode, SearchMatching::Variants); });
    const double n = static_cast<double>(queries.size());
    std::printf("  %4d  %7zu  %9s  %9s  %5.2fx  %zu / %zu%s\n", mode, queries.size(),
                bench::FormatSeconds(t.subject / n).c_str(), bench::FormatSeconds(t.baseline / n).c_str(), t.Ratio(),
                variants, exact, mode <= 2 ? "  (goal: at most 1.5x)" : "");
  }

  // The first search of a fresh store, the query 丸ノ内 in mode 0: by
  // variants it folds a copy of every record first.
  const std::string first = brevanto::Utf8ToCp932("丸ノ内");
  std::vector<double> exactFirst, variantsFirst;
  for (int round = 0; round < 15; ++round) {
    for (const SearchMatching m : {SearchMatching::Exact, SearchMatching::Variants}) {
      brevanto::TqvKadrel fresh(dataDir);
      (m == SearchMatching::Exact ? exactFirst : variantsFirst).push_back(Seconds([&] {
        fresh.Search(first, brevanto::SearchMode::All, brevanto::SearchScope::Both, m);
      }));
    }
  }
  const double v = Median(variantsFirst), e = Median(exactFirst);
  std::printf("first search of a fresh store (丸ノ内, mode 0): by variants %s, exact %s, %.2fx\n",
              bench::FormatSeconds(v).c_str(), bench::FormatSeconds(e).c_str(), v / e);
}
