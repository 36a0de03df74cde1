// Search by reading against the plain search of the same mode and queries,
// in one run: the same store with its readings switched on and off. Also
// the size of the readings files and the memory their loading adds.
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "files/DataFileNames.h"
#include "postal/Kadrel.h"
#include "text/Cp932.h"

namespace {

// Readings a person types (kana of each kind, and romaji), each with the
// same place written in the text, which finds much the same records by the
// plain search.
const char* const kQueries[][2] = {
    {"しぶや", "渋谷"},      {"ほんまち", "本町"}, {"おおどおり", "大通"},
    {"ｼﾌﾞﾔ", "渋谷"},        {"ナカノ", "中野"},   {"とよたじどうしゃ", "トヨタ自動車"},
    {"さっぽろ", "札幌"},    {"きょうと", "京都"}, {"shibuya", "渋谷"},
    {"honmachi", "本町"},    {"Odori", "大通"},    {"namba", "難波"},
    {"shinosaka", "新大阪"}, {"sapporo", "札幌"},  {"kyoto", "京都"},
    {"toyota", "豊田"},
};

// Reading queries and the same places written in the text, for whole
// processes: each kind of typing once.
const char* const kProcessQueries[][2] = {
    {"しぶや", "渋谷"},         {"ｼﾌﾞﾔ", "渋谷"},         {"shibuya", "渋谷"},
    {"shinyokohama", "新横浜"}, {"kita10jonishi", "北十条西"}, {"とよたじどうしゃ", "トヨタ自動車"},
};

// The memory the process has in use (resident), in bytes.
size_t Resident() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * 4096;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One `brevanto-cli search` by reading against one plain search of the same
// place written in the text, as whole processes taking turns: time and
// peak memory, medians of `rounds` each.
void WholeProcesses(const std::string& cli, const bench::CsvFiles& csv, int rounds) {
  const std::string dir = bench::WorkDir("readings-process");
  if (bench::Run({cli, "import", "--data", dir, "--area", csv.area, "--org", csv.org}, "/dev/null") != 0)
    throw std::runtime_error("brevanto-cli import failed");
  std::printf("whole processes: %s search --data DIR QUERY (mode 0, scope 3), %d rounds, medians\n", cli.c_str(),
              rounds);
  std::printf("  reading query     plain query      by reading     plain   ratio   peak KiB (reading/plain)  ratio\n");
  std::vector<double> timeRatios, memoryRatios;
  for (const auto& q : kProcessQueries) {
    std::vector<double> readingKb, plainKb;
    auto search = [&](const char* query, std::vector<double>& kb) {
      long peak = 0;
      const int status = bench::Run({cli, "search", "--data", dir, "--", query}, "/dev/null", &peak);
      if (status != 0 && status != 1) throw std::runtime_error(std::string("brevanto-cli search failed on ") + query);
      kb.push_back(static_cast<double>(peak));
    };
    const bench::Paired t = bench::Interleave(
        rounds, [&] { search(q[1], plainKb); }, [&] { search(q[0], readingKb); });
    const double memory = Median(readingKb) / Median(plainKb);
    timeRatios.push_back(t.Ratio());
    memoryRatios.push_back(memory);
    std::printf("  %-16s  %-14s  %10s  %8s  %5.2fx  %8.0f / %-8.0f        %5.2fx\n", q[0], q[1],
                bench::FormatSeconds(t.subject).c_str(), bench::FormatSeconds(t.baseline).c_str(), t.Ratio(),
                Median(readingKb), Median(plainKb), memory);
  }
  std::printf("  median ratio: time %.2fx, peak memory %.2fx\n", Median(timeRatios), Median(memoryRatios));
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  // --cli PATH times another build's brevanto-cli; --only process skips
  // the searches inside one process; --rounds N (15 by default).
  std::string cli = BREVANTO_CLI;
  bool processOnly = false;
  int rounds = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cli" && i + 1 < argc) cli = argv[++i];
    else if (arg == "--only" && i + 1 < argc) processOnly = std::string(argv[++i]) == "process";
    else if (arg == "--rounds" && i + 1 < argc) rounds = std::stoi(argv[++i]);
  }
  WholeProcesses(cli, csv, rounds);
  if (processOnly) return 0;
  const std::string dir = bench::ImportedDataDir(csv);
  brevanto::TqvKadrel store(dir);
  std::printf("readings files: %s %ld bytes, %s %ld bytes (data files %ld and %ld bytes)\n",
              brevanto::kAreaReadingsFileName, bench::FileSize(dir + brevanto::kAreaReadingsFileName),
              brevanto::kOrgReadingsFileName, bench::FileSize(dir + brevanto::kOrgReadingsFileName),
              bench::FileSize(dir + brevanto::kAreaFileName), bench::FileSize(dir + brevanto::kOrgFileName));
  std::vector<std::string> queries, written;
  for (const auto& q : kQueries) {
    queries.push_back(brevanto::Utf8ToCp932(q[0]));
    written.push_back(brevanto::Utf8ToCp932(q[1]));
  }

  // A plain search first, which reserves the room for results; then the
  // first search by reading (of a query that finds nothing) reads both
  // readings files.
  const std::string nowhere = brevanto::Utf8ToCp932("ゐゐゐゐ");
  store.Search(nowhere, brevanto::SearchMode::All, brevanto::SearchScope::Both);
  const size_t before = Resident();
  store.SetSearchReadings(true);
  store.Search(nowhere, brevanto::SearchMode::All, brevanto::SearchScope::Both);
  store.Search("shibuya", brevanto::SearchMode::All, brevanto::SearchScope::Both);
  std::printf("memory the readings add once read (the kana and romaji keys of both sets): %.1f MiB resident\n",
              static_cast<double>(Resident() - before) / (1024.0 * 1024.0));

  // The first search by reading of a fresh store reads the readings files;
  // against the first plain search of a fresh store.
  {
    const std::string shibuya = brevanto::Utf8ToCp932("しぶや");
    const bench::Paired first = bench::Interleave(
        7,
        [&] {
          brevanto::TqvKadrel fresh(dir);
          fresh.Search(shibuya, brevanto::SearchMode::Address, brevanto::SearchScope::Both);
        },
        [&] {
          brevanto::TqvKadrel fresh(dir);
          fresh.SetSearchReadings(true);
          fresh.Search(shibuya, brevanto::SearchMode::Address, brevanto::SearchScope::Both);
        });
    std::printf("a fresh store's construction and first search of しぶや, mode 1: by reading %s, plain %s (%.2fx)\n",
                bench::FormatSeconds(first.subject).c_str(), bench::FormatSeconds(first.baseline).c_str(),
                first.Ratio());
  }

  std::printf(
      "by reading: the queries in kana and romaji, readings on; plain: the same places written\n"
      "in the text, readings off; off: the reading queries with readings off (text alone)\n");
  std::printf("  mode  queries  by reading   plain search   ratio   results    off     ratio\n");
  for (const auto mode :
       {brevanto::SearchMode::All, brevanto::SearchMode::Address, brevanto::SearchMode::Organization}) {
    size_t withReadings = 0, plain = 0, off = 0;
    auto run = [&](const std::vector<std::string>& list, bool readings, size_t& found) {
      store.SetSearchReadings(readings);
      found = 0;
      for (const auto& q : list) {
        if (store.Search(q, mode, brevanto::SearchScope::Both) != brevanto::SearchResult::Ok)
          throw std::runtime_error("search failed");
        found += store.Results().Count();
      }
    };
    const bench::Paired t = bench::Interleave(
        15, [&] { run(written, false, plain); }, [&] { run(queries, true, withReadings); });
    const bench::Paired u = bench::Interleave(
        15, [&] { run(queries, false, off); }, [&] { run(queries, true, withReadings); });
    const double n = static_cast<double>(queries.size());
    std::printf("  %4d  %7zu  %10s  %13s  %5.2fx  %zu/%zu  %8s  %5.2fx\n", brevanto::NumberOf(mode), queries.size(),
                bench::FormatSeconds(t.subject / n).c_str(), bench::FormatSeconds(t.baseline / n).c_str(), t.Ratio(),
                withReadings, plain, bench::FormatSeconds(u.baseline / n).c_str(), u.Ratio());
  }
}
