// Search per query over the whole loaded data, each mode with scope 3,
// against one memmem pass over the same bytes: every search reads every
// record, so a pass over the bytes is its floor.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "bench/BenchSupport.h"
#include "bench/Queries.h"
#include "postal/Kadrel.h"
#include "text/Cp932.h"

namespace {

// Occurrences of q in text, found the way a search must: one memmem pass.
size_t CountAll(std::string_view text, std::string_view q) {
  size_t hits = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (const void* hit = memmem(p, static_cast<size_t>(end - p), q.data(), q.size())) {
    ++hits;
    p = static_cast<const char*>(hit) + 1;
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  brevanto::TqvKadrel store(bench::ImportedDataDir(csv));
  const std::string_view bytes[] = {store.AreaText().Text(), store.OrgText().Text()};
  std::printf("search over %d area and %d organization records (%zu bytes), scope 3\n", store.AreaCount(),
              store.OrgCount(), bytes[0].size() + bytes[1].size());
  std::printf("  mode  queries  per query   memmem pass   ratio   results\n");

  for (int mode = 0; mode <= 5; ++mode) {
    const auto& utf8 = mode <= 2 ? bench::kTextQueries : bench::kCodeQueries[mode - 3];
    std::vector<std::string> queries;  // as typed, CP932
    std::vector<std::string> normalized;
    for (const auto& q : utf8) {
      queries.push_back(brevanto::Utf8ToCp932(q));
      normalized.push_back(brevanto::TqvKadrel::Normalize(queries.back(), brevanto::NormalizeKind::Organization));
    }
    size_t results = 0;
    volatile size_t sink = 0;
    auto baseline = [&] {
      for (const auto& q : normalized) sink = sink + CountAll(bytes[0], q) + CountAll(bytes[1], q);
    };
    auto subject = [&] {
      results = 0;
      for (const auto& q : queries) {
        if (store.Search(q, static_cast<brevanto::SearchMode>(mode), brevanto::SearchScope::Both) !=
            brevanto::SearchResult::Ok)
          throw std::runtime_error("search failed");
        results += store.Results().Count();
      }
    };
    const bench::Paired t = bench::Interleave(15, baseline, subject);
    const double n = static_cast<double>(queries.size());
    std::printf("  %4d  %7zu  %9s  %12s  %5.2fx  %8zu%s\n", mode, queries.size(),
                bench::FormatSeconds(t.subject / n).c_str(), bench::FormatSeconds(t.baseline / n).c_str(), t.Ratio(),
                results, mode <= 2 ? "  (goal: at most 3x)" : "");
  }
}
