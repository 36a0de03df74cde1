// Helpers shared by the benchmarks.
#include "bench/BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "files/AtomicSave.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"

// Run passes this inherited environment on to each child, after any extra entries it is given.
extern char** environ;

namespace bench {

namespace {

// Takes the vector by value so sorting leaves the caller's samples alone; an even count averages
// the two middle values, e.g. {1, 3, 5, 9} gives 4.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Uses the steady clock, so wall-clock adjustments during a run cannot shift a measurement.
double Seconds(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Returns the value after the first occurrence of `name`; a name given as the last argument has no
// value and yields "", as does an absent one.
std::string Argument(int argc, char** argv, const std::string& name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return "";
}

}  // namespace

// The untimed first calls warm caches and lazily built state, so the timed rounds measure steady
// behaviour; alternating baseline then subject each round spreads any slow spell over both.
Paired Interleave(int rounds, const std::function<void()>& baseline, const std::function<void()>& subject) {
  baseline();
  subject();
  std::vector<double> b, s;
  for (int r = 0; r < rounds; ++r) {
    b.push_back(Seconds(baseline));
    s.push_back(Seconds(subject));
  }
  // Brace order follows Paired's fields: subject first, then baseline.
  return {Median(s), Median(b)};
}

CsvFiles OfficialCsv(int argc, char** argv) {
  // Explicit --area and --org win; the folder only fills in whichever of the two is still empty.
  CsvFiles f{Argument(argc, argv, "--area"), Argument(argc, argv, "--org")};
  std::string dir = Argument(argc, argv, "--csv");
  if (dir.empty()) dir = BREVANTO_OFFICIAL_CSV_DIR;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (f.area.empty() && !dir.empty()) f.area = dir + "KEN_ALL.CSV";
  if (f.org.empty() && !dir.empty()) f.org = dir + "JIGYOSYO.CSV";
  if (!brevanto::FileFound(f.area) || !brevanto::FileFound(f.org)) {
    std::printf(
        "skipped: the official KEN_ALL.CSV and JIGYOSYO.CSV were not found%s%s.\n"
        "Give them with --csv DIR or --area FILE --org FILE, or reconfigure with\n"
        "-DBREVANTO_OFFICIAL_DATA=DIR (the folder of ken_all.zip and jigyosyo.zip).\n",
        dir.empty() ? "" : " in ", dir.c_str());
    // Exits with 0 so that a missing data set reads as a skipped benchmark, not a failed one.
    std::exit(0);
  }
  return f;
}

std::string WorkDir(const std::string& name) {
  // The mkdir results are ignored, since an existing folder is fine; unlinking the data files
  // keeps a previous run's output from being loaded.
  const std::string dir = std::string(BREVANTO_BENCH_WORK_DIR) + "/" + name + "/";
  ::mkdir(BREVANTO_BENCH_WORK_DIR, 0755);
  ::mkdir(dir.c_str(), 0755);
  for (const char* f : {brevanto::kAreaFileName, brevanto::kOrgFileName}) ::unlink((dir + f).c_str());
  return dir;
}

std::string ImportedDataDir(const CsvFiles& csv) {
  const std::string dir = WorkDir("data");
  brevanto::TqvKadrel store(dir);
  // Every call imports afresh into the emptied folder, and anything short of both data files
  // written is an error.
  if (store.Import(csv.area, csv.org) != brevanto::LoadStatus::Both)
    throw std::runtime_error("the import of the official files did not write both data files");
  return dir;
}

int Run(const std::vector<std::string>& args, const std::string& stdoutPath, long* maxRssKb,
        const std::vector<std::string>& extraEnv, double* cpuSeconds) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Copied because the spawn call needs non-const char pointers; extra entries come first, ahead
  // of inherited ones of the same name.
  std::vector<std::string> envStore(extraEnv);
  std::vector<char*> env;
  for (auto& e : envStore) env.push_back(e.data());
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is redirected, created or truncated; stderr stays with the benchmark's own.
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // The spawnp variant searches PATH when argv[0] has no slash.
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) throw std::runtime_error("cannot run " + args[0] + ": " + std::strerror(err));
  int status = 0;
  struct rusage usage {};
  // wait4 reports the resource usage of this child alone.
  if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
  if (maxRssKb) *maxRssKb = usage.ru_maxrss;
  if (cpuSeconds)
    *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A child ended by a signal reports 128, which RunQuietly's "above 1" check treats as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct stat st {};
  ::fstat(fd, &st);
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  // Loops because read may return fewer bytes than asked.
  while (done < data.size()) {
    const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  return data;
}

long FileSize(const std::string& path) {
  struct stat st {};
  // Returns -1 when the file cannot be stat'ed.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void WriteFile(const std::string& path, const std::string& bytes) { brevanto::SaveFileAtomically(path, bytes); }

// Picks the unit by size: 2.5 gives "2.50 s", 0.0123 gives "12.3 ms", 0.0000456 gives "45.6 us".
std::string FormatSeconds(double s) {
  char buf[32];
  if (s >= 1) std::snprintf(buf, sizeof buf, "%.2f s", s);
  else if (s >= 1e-3) std::snprintf(buf, sizeof buf, "%.1f ms", s * 1e3);
  else std::snprintf(buf, sizeof buf, "%.1f us", s * 1e6);
  return buf;
}

}  // namespace bench
