// Whole processes, as people meet them: one `brevanto-cli search` against
// `grep -F` of the query's CP932 bytes over the same two data files; the
// construction of the store against reading the two files whole; the window
// program from its start to its main window on the screen, with the whole
// country loaded, against a minimal Qt Widgets program showing an empty main
// window; a `search --batch` of 500 queries against the same batch of
// another build (--against PATH). Each pair takes turns round after round;
// the figures are medians.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Queries.h"
#include "postal/Kadrel.h"
#include "text/Cp932.h"

namespace {

std::string Option(int argc, char** argv, const std::string& name, const std::string& otherwise) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return otherwise;
}

std::string gCli = BREVANTO_CLI;         // --cli PATH measures another build
std::string gApp = BREVANTO_WINDOW_APP;  // --app PATH: another build of the window program

void RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  const int status = bench::Run(argv, "/dev/null", nullptr, env);
  if (status > 1) throw std::runtime_error(argv[0] + " ended with status " + std::to_string(status));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void SearchAgainstGrep(const std::string& dir, int rounds) {
  const std::string area = dir + brevanto::kAreaFileName;
  const std::string org = dir + brevanto::kOrgFileName;
  std::printf("one search as a whole process, %d rounds per query, medians\n", rounds);
  std::printf("  %-14s %10s %10s %7s %14s %7s\n", "query", "grep -F", "search", "ratio", "search --cp932", "ratio");
  std::vector<double> ratios, rawRatios;
  for (const std::string& q : bench::kWholeProcessQueries) {
    const std::string cp932 = brevanto::Utf8ToCp932(q);
    // grep looks for the bytes the search looks for: the query normalised
    // as the data files are (株式会社 is written (株) there, ＮＴＴ as NTT),
    // so that both find and print the same lines.
    const std::string searched = brevanto::TqvKadrel::Normalize(cp932, brevanto::NormalizeKind::Organization);
    const std::vector<std::string> grep = {"grep", "-F", "--", searched, area, org};
    const std::vector<std::string> cli = {gCli, "search", "--data", dir, "--", q};
    const std::vector<std::string> raw = {gCli, "search", "--data", dir, "--cp932", "--", cp932};
    // grep in the C locale, where it prints every line that holds the
    // bytes; in a UTF-8 locale it takes the CP932 files for binary and only
    // says that one matches.
    const bench::Paired t = bench::Interleave(
        rounds, [&] { RunQuietly(grep, {"LC_ALL=C"}); }, [&] { RunQuietly(cli); });
    const bench::Paired r = bench::Interleave(
        rounds, [&] { RunQuietly(grep, {"LC_ALL=C"}); }, [&] { RunQuietly(raw); });
    ratios.push_back(t.Ratio());
    rawRatios.push_back(r.Ratio());
    // Pad by columns, not bytes: a Japanese character takes two.
    size_t columns = 0;
    for (size_t i = 0; i < q.size(); ++i)
      if ((q[i] & 0xC0) != 0x80) columns += static_cast<unsigned char>(q[i]) < 0x80 ? 1 : 2;
    const std::string pad(columns < 14 ? 14 - columns : 0, ' ');
    std::printf("  %s%s %10s %10s %6.2fx %14s %6.2fx\n", q.c_str(), pad.c_str(),
                bench::FormatSeconds(t.baseline).c_str(), bench::FormatSeconds(t.subject).c_str(), t.Ratio(),
                bench::FormatSeconds(r.subject).c_str(), r.Ratio());
  }
  std::printf("  median query  %6.2fx (--cp932 %.2fx)   worst query %6.2fx (--cp932 %.2fx)   (goal: at most 1.5x)\n",
              Median(ratios), Median(rawRatios), *std::max_element(ratios.begin(), ratios.end()),
              *std::max_element(rawRatios.begin(), rawRatios.end()));
}

// 500 queries of every mode, as a script would send them.
std::string BatchQueries() {
  std::string text;
  for (size_t i = 0; i < 500; ++i) {
    const auto& codes = bench::kCodeQueries[0];
    text += (i % 5 == 4 ? codes[i / 5 % codes.size()] : bench::kTextQueries[i % bench::kTextQueries.size()]) + "\n";
  }
  return text;
}

void BatchAgainstAnotherBuild(const std::string& dir, int rounds, const std::string& against) {
  if (against.empty()) {
    std::printf("batch: skipped (name the other build with --against PATH)\n");
    return;
  }
  const std::string queries = dir + "batch-queries.txt";
  bench::WriteFile(queries, BatchQueries());
  auto batch = [&](const std::string& cli) {
    return std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" search --data \"$1\" --batch < \"$2\"",
                                    cli,       dir,  queries};
  };
  const bench::Paired t = bench::Interleave(
      rounds, [&] { RunQuietly(batch(against)); }, [&] { RunQuietly(batch(gCli)); });
  std::printf("search --batch of 500 queries: this build %10s   %s %10s   ratio %5.2fx   (goal: at most 1x)\n",
              bench::FormatSeconds(t.subject).c_str(), against.c_str(), bench::FormatSeconds(t.baseline).c_str(),
              t.Ratio());
}

void LoadAgainstReading(const std::string& dir, int rounds) {
  const std::string area = dir + brevanto::kAreaFileName;
  const std::string org = dir + brevanto::kOrgFileName;
  volatile size_t sink = 0;
  const bench::Paired t = bench::Interleave(
      rounds * 2 + 1, [&] { sink = sink + bench::ReadWholeFile(area).size() + bench::ReadWholeFile(org).size(); },
      [&] {
        brevanto::TqvKadrel store(dir);
        if (store.Status() != brevanto::LoadStatus::Both) throw std::runtime_error("load failed");
      });
  std::printf("store construction %10s   reading both files whole %10s   ratio %5.2fx   (goal: at most 2x)\n",
              bench::FormatSeconds(t.subject).c_str(), bench::FormatSeconds(t.baseline).c_str(), t.Ratio());
}

void WindowAgainstMinimalQt(const std::string& dir, int rounds) {
  const std::string app = gApp;
  const std::string minimal = BREVANTO_MINIMAL_WINDOW;
  if (app.empty() || minimal.empty()) {
    std::printf("window start: skipped (built without the window, BREVANTO_GUI=OFF)\n");
    return;
  }
  // The window program loads the data files beside itself.
  namespace fs = std::filesystem;
  const fs::path appDir = fs::path(app).parent_path();
  for (const char* name : {brevanto::kAreaFileName, brevanto::kOrgFileName})
    fs::copy_file(dir + name, appDir / name, fs::copy_options::overwrite_existing);
  std::vector<std::string> env;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
    platform = "offscreen";
  }
  const bench::Paired t = bench::Interleave(
      rounds, [&] { RunQuietly({minimal}, env); }, [&] { RunQuietly({app}, env); });
  std::printf(
      "window start to the main window shown (platform %s): brevanto %10s   minimal Qt program %10s   ratio %5.2fx   "
      "(goal: at most 1.3x)\n",
      platform ? platform : "default", bench::FormatSeconds(t.subject).c_str(),
      bench::FormatSeconds(t.baseline).c_str(), t.Ratio());
  // What the two Japanese faces alone cost: the least any window with the
  // program's fonts could reach against the same baseline.
  const std::string japanese = BREVANTO_JAPANESE_WINDOW;
  const bench::Paired j = bench::Interleave(
      rounds, [&] { RunQuietly({minimal}, env); }, [&] { RunQuietly({japanese}, env); });
  std::printf(
      "  for reference: the minimal window with one label and one box in the window's two Japanese fonts %10s   "
      "minimal Qt program %10s   ratio %5.2fx\n",
      bench::FormatSeconds(j.subject).c_str(), bench::FormatSeconds(j.baseline).c_str(), j.Ratio());
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string dir = bench::ImportedDataDir(csv);
  const int rounds = std::max(1, std::atoi(Option(argc, argv, "--rounds", "11").c_str()));
  gCli = Option(argc, argv, "--cli", gCli);
  gApp = Option(argc, argv, "--app", gApp);
  std::printf("data files in %s (%ld bytes); %s\n", dir.c_str(),
              bench::FileSize(dir + brevanto::kAreaFileName) + bench::FileSize(dir + brevanto::kOrgFileName),
              gCli.c_str());
  // --only load|window|search|batch runs one of the comparisons.
  const std::string only = Option(argc, argv, "--only", "");
  if (only.empty() || only == "load") LoadAgainstReading(dir, rounds);
  if (only.empty() || only == "window") WindowAgainstMinimalQt(dir, rounds);
  if (only.empty() || only == "search") SearchAgainstGrep(dir, rounds);
  if (only.empty() || only == "batch") BatchAgainstAnotherBuild(dir, rounds, Option(argc, argv, "--against", ""));
}
