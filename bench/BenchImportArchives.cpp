// Import of the postal service's archives as downloaded (ken_all.zip and
// jigyosyo.zip, inflated in memory), against the import of the same files
// unpacked beforehand: the price of taking the archives as they come. The
// UTF-8 edition (utf_ken_all.zip, converted to CP932 on the way) is
// measured beside it.
#include <cstdio>
#include <stdexcept>

#include "bench/BenchSupport.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  std::string zips = BREVANTO_POSTAL_DIR;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--zips") zips = argv[i + 1];
  if (!zips.empty() && zips.back() != '/') zips += '/';
  if (!brevanto::FileFound(zips + "ken_all.zip") || !brevanto::FileFound(zips + "jigyosyo.zip") ||
      !brevanto::FileFound(zips + "utf_ken_all.zip")) {
    std::printf("skipped: the archives were not found in %s (give their folder with --zips DIR)\n", zips.c_str());
    return 0;
  }
  const std::string dir = bench::WorkDir("import-archives");
  brevanto::TqvKadrel store(dir);

  auto importOf = [&](const std::string& area, const std::string& org) {
    return [&store, area, org] {
      if (store.Import(area, org) != brevanto::LoadStatus::Both) throw std::runtime_error("import failed");
    };
  };
  const auto unpacked = importOf(csv.area, csv.org);
  const bench::Paired archives = bench::Interleave(9, unpacked, importOf(zips + "ken_all.zip", zips + "jigyosyo.zip"));
  const bench::Paired utf8 = bench::Interleave(9, unpacked, importOf(zips + "utf_ken_all.zip", zips + "jigyosyo.zip"));
  std::printf("import of the archives in %s against the unpacked %s and %s\n", zips.c_str(), csv.area.c_str(),
              csv.org.c_str());
  std::printf("  ken_all.zip + jigyosyo.zip      %10s  unpacked %10s  ratio %5.2fx  (goal: at most 1.5x)\n",
              bench::FormatSeconds(archives.subject).c_str(), bench::FormatSeconds(archives.baseline).c_str(),
              archives.Ratio());
  std::printf("  utf_ken_all.zip + jigyosyo.zip  %10s  unpacked %10s  ratio %5.2fx\n",
              bench::FormatSeconds(utf8.subject).c_str(), bench::FormatSeconds(utf8.baseline).c_str(), utf8.Ratio());
}
