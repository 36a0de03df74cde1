// Import of both official CSV files, against `LC_ALL=C sort` of the same two
// files: reading, ordering and writing the same bytes is the floor.
#include <cstdio>
#include <stdexcept>

#include "bench/BenchSupport.h"
#include "postal/Kadrel.h"

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string dir = bench::WorkDir("import");
  brevanto::TqvKadrel store(dir);

  auto sortBoth = [&] {
    for (const auto& [in, out] : {std::pair{csv.area, dir + "sorted-area"}, std::pair{csv.org, dir + "sorted-org"}})
      if (bench::Run({"sort", in}, out, nullptr, {"LC_ALL=C"}) != 0) throw std::runtime_error("sort failed");
  };
  auto import = [&] {
    if (store.Import(csv.area, csv.org) != brevanto::LoadStatus::Both) throw std::runtime_error("import failed");
  };
  const bench::Paired t = bench::Interleave(9, sortBoth, import);
  std::printf("import of %s and %s\n", csv.area.c_str(), csv.org.c_str());
  std::printf("  Import           %10s\n", bench::FormatSeconds(t.subject).c_str());
  std::printf("  LC_ALL=C sort    %10s\n", bench::FormatSeconds(t.baseline).c_str());
  std::printf("  ratio            %10.2fx  (goal: at most 3x)\n", t.Ratio());
}
