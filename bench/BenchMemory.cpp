// Peak memory of `brevanto-cli search` on the full data, against the size of
// the two data files it loads; and of the import that makes them, against
// the size of the CSV files. The program under test runs as a child
// process, whose peak resident size the kernel reports when it ends. That
// figure starts from the parent's own peak (a spawned child begins as the
// parent's image), so this program keeps its own peak small: it loads
// nothing and leaves the import to brevanto-cli too.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/Queries.h"
#include "postal/Kadrel.h"

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  // --cli PATH measures another build.
  std::string cli = BREVANTO_CLI;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--cli") cli = argv[i + 1];
  const std::string dir = bench::WorkDir("memory");
  long importKb = 0;
  if (bench::Run({cli, "import", "--data", dir, "--area", csv.area, "--org", csv.org}, "/dev/null", &importKb) != 0)
    throw std::runtime_error("brevanto-cli import failed");
  const long dataBytes = bench::FileSize(dir + brevanto::kAreaFileName) + bench::FileSize(dir + brevanto::kOrgFileName);

  long idleKb = 0;
  bench::Run({cli, "--help"}, "/dev/null", &idleKb);
  long peakKb = 0;
  std::string peakQuery;
  for (const auto& q : bench::kTextQueries) {
    long kb = 0;
    const int status = bench::Run({cli, "search", "--data", dir, "--", q}, "/dev/null", &kb);
    if (status != 0 && status != 1) throw std::runtime_error("brevanto-cli search failed on " + q);
    if (kb > peakKb) {
      peakKb = kb;
      peakQuery = q;
    }
  }
  const double dataKb = static_cast<double>(dataBytes) / 1024;
  std::printf("peak memory of brevanto-cli search --data %s (%zu queries)\n", dir.c_str(), bench::kTextQueries.size());
  std::printf("  data files             %8.0f KiB\n", dataKb);
  std::printf("  peak of search         %8ld KiB  (query \"%s\")\n", peakKb, peakQuery.c_str());
  std::printf("  ratio                  %8.2fx\n", static_cast<double>(peakKb) / dataKb);
  std::printf("  brevanto-cli --help    %8ld KiB  (the program alone)\n", idleKb);
  std::printf("  beyond the program     %8.2fx of the data\n", static_cast<double>(peakKb - idleKb) / dataKb);
  const double csvKb = static_cast<double>(bench::FileSize(csv.area) + bench::FileSize(csv.org)) / 1024;
  std::printf("peak memory of brevanto-cli import into an empty folder\n");
  std::printf("  CSV files              %8.0f KiB\n", csvKb);
  std::printf("  peak of import         %8ld KiB\n", importKb);
  std::printf("  ratio                  %8.2fx\n", static_cast<double>(importKb) / csvKb);
}
