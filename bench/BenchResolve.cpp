// Reading written addresses: what the index of towns costs to build, to
// read from the file the import wrote (KadrelAT.bin) and to hold, next to
// the store's load; one `brevanto-cli resolve ADDRESS` as a whole process
// next to one plain `brevanto-cli search` of the address's town, taking
// turns, with and without the index file; and one `brevanto-cli resolve
// --batch` over every organisation address of JIGYOSYO.CSV next to one
// `brevanto-cli search --batch --mode address` over the same lines.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "files/DataFileNames.h"
#include "postal/DataFingerprint.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndexFile.h"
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

int Rounds(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--rounds") return std::max(1, std::atoi(argv[i + 1]));
  return 21;
}

void RunQuietly(const std::vector<std::string>& argv, std::vector<double>* cpu = nullptr) {
  double seconds = 0;
  const int status = bench::Run(argv, "/dev/null", nullptr, {}, &seconds);
  if (cpu) cpu->push_back(seconds);
  if (status == 2 || status > 3) throw std::runtime_error(argv[0] + " ended with status " + std::to_string(status));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Addresses as people write them, each with the plain search a person would
// type for its place.
const struct {
  const char* address;
  const char* search;
} kWholeProcess[] = {
    {"東京都千代田区丸の内1-9-1", "丸の内"},
    {"京都市中京区寺町通御池上る上本能寺前町488", "上本能寺前町"},
    {"港区六本木6-10-1 六本木ヒルズ森タワー 38F", "六本木"},
    {"北海道札幌市中央区北1条西2丁目", "札幌市"},
    {"大阪府大阪市北区梅田3丁目1-1", "梅田"},
    {"沖縄県那覇市泉崎1-2-2", "那覇"},
    {"福岡市博多区博多駅前2-1-1", "博多"},
    {"長野県上伊那郡宮田村123", "宮田村"},
};

// One resolve against one plain search, as whole processes taking turns;
// `dir` is the data folder the resolve reads.
void ResolveAgainstSearch(const std::string& data, const std::string& resolveDir, int rounds, const char* title) {
  std::printf("%s, %d rounds per address, medians of the time taken and (cpu) of the processor time\n", title,
              rounds);
  std::printf("  %-44s %10s %10s %7s %10s %10s %7s\n", "resolve ADDRESS / search QUERY", "search", "resolve", "ratio",
              "cpu search", "resolve", "ratio");
  std::vector<double> ratios, cpuRatios;
  for (const auto& p : kWholeProcess) {
    const std::vector<std::string> search = {BREVANTO_CLI, "search", "--data", data, "--", p.search};
    const std::vector<std::string> resolve = {BREVANTO_CLI, "resolve", "--data", resolveDir, "--", p.address};
    std::vector<double> searchCpu, resolveCpu;
    const bench::Paired t = bench::Interleave(
        rounds, [&] { RunQuietly(search, &searchCpu); }, [&] { RunQuietly(resolve, &resolveCpu); });
    ratios.push_back(t.Ratio());
    const double cs = Median(searchCpu), cr = Median(resolveCpu);
    cpuRatios.push_back(cr / cs);
    const std::string label = std::string(p.address) + " / " + p.search;
    std::printf("  %s%*s %10s %10s %6.2fx %10s %10s %6.2fx\n", label.c_str(),
                std::max(0, 44 - static_cast<int>(brevanto::Utf8ToCp932(label).size())), "",
                bench::FormatSeconds(t.baseline).c_str(), bench::FormatSeconds(t.subject).c_str(), t.Ratio(),
                bench::FormatSeconds(cs).c_str(), bench::FormatSeconds(cr).c_str(), cr / cs);
  }
  std::printf("  median address %.2fx (cpu %.2fx), worst %.2fx (cpu %.2fx)   (goal: at most 1.5x)\n",
              Median(ratios), Median(cpuRatios), *std::max_element(ratios.begin(), ratios.end()),
              *std::max_element(cpuRatios.begin(), cpuRatios.end()));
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
  std::printf("  index (first use: read) %10s  (peak resident size +%ld KiB; the index holds about %zu KiB)\n",
              bench::FormatSeconds(build).c_str(), indexed.ru_maxrss - loaded.ru_maxrss,
              reader.Index().MemoryUse() / 1024);
  std::printf("  data files              %10ld KiB\n",
              (bench::FileSize(data + "KadrelA.txt") + bench::FileSize(data + "KadrelO.txt")) / 1024);

  // The index file the import wrote: its size, and reading it (whole, then
  // the fingerprint of the area text and a look at each object) against
  // building the index and against the plainest read of the same file.
  const std::string indexPath = data + brevanto::kAreaTownsFileName;
  const std::string_view area = store.AreaText().Text();
  const int rounds = Rounds(argc, argv);
  if (!brevanto::address::ReadTownIndexFile(indexPath, area, brevanto::FingerprintOf(area))) {
    std::printf("no usable %s: the import did not write it\n", indexPath.c_str());
    return 1;
  }
  volatile size_t sink = 0;
  const bench::Paired read = bench::Interleave(
      rounds, [&] { sink = sink + bench::ReadWholeFile(indexPath).size(); },
      [&] { sink = sink + brevanto::address::ReadTownIndexFile(indexPath, area, brevanto::FingerprintOf(area))->RecordCount(); });
  const bench::Paired fingerprint = bench::Interleave(
      rounds, [&] { sink = sink + bench::ReadWholeFile(indexPath).size(); },
      [&] { sink = sink + brevanto::FingerprintOf(area).crc; });
  const bench::Paired built = bench::Interleave(
      5, [&] { sink = sink + brevanto::address::ReadTownIndexFile(indexPath, area, brevanto::FingerprintOf(area))->RecordCount(); },
      [&] { sink = sink + brevanto::address::TownIndex(area).RecordCount(); });
  std::printf("index file %s: %ld KiB (area data file %ld KiB)\n", brevanto::kAreaTownsFileName,
              bench::FileSize(indexPath) / 1024, bench::FileSize(data + brevanto::kAreaFileName) / 1024);
  std::printf("  read and checked        %10s  (reading the file whole %s; of it, the area's fingerprint %s)\n",
              bench::FormatSeconds(read.subject).c_str(), bench::FormatSeconds(read.baseline).c_str(),
              bench::FormatSeconds(fingerprint.subject).c_str());
  std::printf("  built instead           %10s  (%.0fx the read)\n", bench::FormatSeconds(built.subject).c_str(),
              built.subject / built.baseline);

  // The same data files without the index file: the resolve builds the index.
  const std::string bare = bench::WorkDir("resolve-without-index");
  for (const char* name : {brevanto::kAreaFileName, brevanto::kOrgFileName, brevanto::kDateFileName,
                           brevanto::kAreaReadingsFileName, brevanto::kOrgReadingsFileName}) {
    ::unlink((bare + name).c_str());
    if (::symlink((data + name).c_str(), (bare + name).c_str()) != 0) throw std::runtime_error("cannot link " + bare);
  }
  bool wholeProcess = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--no-whole-process") wholeProcess = false;
  if (wholeProcess) {
    ResolveAgainstSearch(data, data, rounds, "one resolve against one search as whole processes");
    ResolveAgainstSearch(data, bare, std::min(rounds, 5), "the same without the index file (the index built)");
  }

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
