// Helpers shared by the benchmarks. Every figure is measured next to its
// baseline in the same run, the two taking turns round after round, so that
// a slow spell of the machine hits both and their ratio holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Paired {
  double subject = 0;   // median seconds
  double baseline = 0;  // median seconds
  double Ratio() const { return subject / baseline; }
};

// Runs baseline and subject in turn, `rounds` times each, after one untimed
// warm-up of each; returns the medians.
Paired Interleave(int rounds, const std::function<void()>& baseline, const std::function<void()>& subject);

// The official CSV files: --area FILE and --org FILE when given, else
// KEN_ALL.CSV and JIGYOSYO.CSV in the folder of --csv DIR, else those the
// build unpacked. Prints why and exits 0 when they are not there, since a
// clone without the files still builds every benchmark.
struct CsvFiles {
  std::string area;
  std::string org;
};
CsvFiles OfficialCsv(int argc, char** argv);

// A folder of this benchmark's own under the build folder, ending with "/",
// emptied of data files.
std::string WorkDir(const std::string& name);

// A data folder holding KadrelA.txt and KadrelO.txt imported from `csv`.
std::string ImportedDataDir(const CsvFiles& csv);

// Runs a program and waits for it; stdout goes to `stdoutPath`. Returns the
// exit status; `maxRssKb` receives the child's peak resident size and
// `cpuSeconds` the processor time it took (user and system), which waiting
// for a busy machine's processors does not inflate.
int Run(const std::vector<std::string>& argv, const std::string& stdoutPath, long* maxRssKb = nullptr,
        const std::vector<std::string>& extraEnv = {}, double* cpuSeconds = nullptr);

long FileSize(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The plainest whole-file read: one stat, one buffer, read until the end.
std::string ReadWholeFile(const std::string& path);

// "12.3 ms", "4.56 us"
std::string FormatSeconds(double s);

}  // namespace bench
