// Load of both full data files (construction of the store), against reading
// the same files whole into memory.
#include <cstdio>
#include <stdexcept>

#include "bench/BenchSupport.h"
#include "postal/Kadrel.h"

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string dir = bench::ImportedDataDir(csv);
  const std::string area = dir + brevanto::kAreaFileName;
  const std::string org = dir + brevanto::kOrgFileName;
  volatile size_t sink = 0;
  auto read = [&] { sink = sink + bench::ReadWholeFile(area).size() + bench::ReadWholeFile(org).size(); };
  auto load = [&] {
    brevanto::TqvKadrel store(dir);
    if (store.Status() != brevanto::LoadStatus::Both) throw std::runtime_error("load failed");
  };
  const bench::Paired t = bench::Interleave(21, read, load);
  std::printf("load of %s and %s (%ld bytes)\n", area.c_str(), org.c_str(),
              bench::FileSize(area) + bench::FileSize(org));
  std::printf("  store construction %10s\n", bench::FormatSeconds(t.subject).c_str());
  std::printf("  reading the files  %10s\n", bench::FormatSeconds(t.baseline).c_str());
  std::printf("  ratio              %10.2fx  (goal: at most 2x)\n", t.Ratio());
}
