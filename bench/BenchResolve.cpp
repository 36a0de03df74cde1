// Reading written addresses: what the index of towns costs to build and to
// hold next to the store's load, and one `brevanto-cli resolve --batch`
// over every organisation address of JIGYOSYO.CSV next to one
// `brevanto-cli search --batch --mode address` over the same lines.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "text/CommaText.h"
#include "text/Cp932.h"

namespace {

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The organisations' addresses (kind 0, not post-office boxes) in UTF-8, one a line.
size_t WriteAddresses(const std::string& jigyosyo, const std::string& path) {
  std::istringstream in(bench::ReadWholeFile(jigyosyo));
  std::ofstream out(path, std::ios::binary);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    brevanto::cp932::TStringList fields;
    brevanto::cp932::SplitCommaText(line, fields);
    if (fields.Count() < 11 || fields[10] != "0") continue;
    out << brevanto::Cp932ToUtf8(std::string(fields[3]) + std::string(fields[4]) + std::string(fields[5]) +
                                 std::string(fields[6]))
        << '\n';
    ++n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string data = bench::ImportedDataDir(csv);
  bool withSearch = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--no-search") withSearch = false;

  // In this process: the load, then the index built on it.
  auto t0 = std::chrono::steady_clock::now();
  brevanto::TqvKadrel store(data);
  const double load = Seconds(t0);
  struct rusage loaded {};
  ::getrusage(RUSAGE_SELF, &loaded);
  t0 = std::chrono::steady_clock::now();
  const brevanto::address::AddressResolver& reader = store.AddressReader();
  const double build = Seconds(t0);
  struct rusage indexed {};
  ::getrusage(RUSAGE_SELF, &indexed);
  std::printf("store and index of towns (%zu area records)\n", reader.Index().RecordCount());
  // The import above raised the peak already: the load's memory is the
  // bytes of the data files, which the store holds whole.
  std::printf("  store construction      %10s  (holds the data files' bytes)\n", bench::FormatSeconds(load).c_str());
  std::printf("  index build (first use) %10s  (peak resident size +%ld KiB; the index holds about %zu KiB)\n",
              bench::FormatSeconds(build).c_str(), indexed.ru_maxrss - loaded.ru_maxrss,
              reader.Index().MemoryUse() / 1024);
  std::printf("  data files              %10ld KiB\n",
              (bench::FileSize(data + "KadrelA.txt") + bench::FileSize(data + "KadrelO.txt")) / 1024);

  // Whole processes, one run each, side by side.
  const std::string work = bench::WorkDir("resolve");
  const std::string lines = work + "addresses.txt";
  const size_t count = WriteAddresses(csv.org, lines);
  auto timed = [&](const std::string& command, long& rss) {
    const auto start = std::chrono::steady_clock::now();
    bench::Run({"/bin/sh", "-c", "exec " + command + " < '" + lines + "'"}, work + "out.txt", &rss);
    return Seconds(start);
  };
  long resolveRss = 0, searchRss = 0;
  const double resolve = timed(std::string("'") + BREVANTO_CLI + "' resolve --batch --data '" + data + "'", resolveRss);
  std::printf("brevanto-cli over the %zu organisation addresses of %s\n", count, csv.org.c_str());
  std::printf("  resolve --batch                 %10s  (peak resident size %ld KiB)\n",
              bench::FormatSeconds(resolve).c_str(), resolveRss);
  if (!withSearch) return 0;
  const double search =
      timed(std::string("'") + BREVANTO_CLI + "' search --batch --mode address --data '" + data + "'", searchRss);
  std::printf("  search --batch --mode address   %10s  (peak resident size %ld KiB)\n",
              bench::FormatSeconds(search).c_str(), searchRss);
  std::printf("  ratio                           %10.4f  (goal: at most 1/20 = 0.05)\n", resolve / search);
  return 0;
}
