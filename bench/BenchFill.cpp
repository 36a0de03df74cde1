// Filling a list: one `brevanto-cli fill` of a CSV list of organisation
// addresses against one `brevanto-cli resolve --batch` of the same
// addresses, whole processes taking turns; the peak resident size of each;
// and the same list as a workbook.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "text/CommaText.h"
#include "text/Cp932.h"

extern char** environ;

namespace {

std::string Argument(int argc, char** argv, const std::string& name, const std::string& otherwise) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == name) return argv[i + 1];
  return otherwise;
}

struct Organisation {
  std::string name, address;  // UTF-8
};

std::vector<Organisation> Organisations(const std::string& jigyosyo) {
  std::istringstream in(bench::ReadWholeFile(jigyosyo));
  std::vector<Organisation> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    brevanto::cp932::TStringList f;
    brevanto::cp932::SplitCommaText(line, f);
    if (f.Count() < 11 || f[10] != "0") continue;
    out.push_back({brevanto::Cp932ToUtf8(f[2]),
                   brevanto::Cp932ToUtf8(std::string(f[3]) + std::string(f[4]) + std::string(f[5]) + std::string(f[6]))});
  }
  return out;
}

// A child's peak resident size counts what its parent held when it began
// (Linux keeps the high-water mark across exec), and this process holds
// the imported data and the list. So a run is measured by a small helper,
// this program started again with --peak-of: it forks the command and
// reports the peak of that child alone.
int PeakOf(const std::string& command, const std::string& stdoutPath, const std::string& peakPath) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::dup2(null, 2);
    ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  struct rusage usage {};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  bench::WriteFile(peakPath, std::to_string(usage.ru_maxrss));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

long SpawnedPeak(const std::string& command, const std::string& stdoutPath) {
  const std::string peakPath = stdoutPath + ".peak";
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), const_cast<char*>("--peak-of"), const_cast<char*>(command.c_str()),
                  const_cast<char*>(stdoutPath.c_str()), const_cast<char*>(peakPath.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot start " + command);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3))
    throw std::runtime_error("failed: " + command);
  return std::stol(bench::ReadWholeFile(peakPath));
}

std::string Quoted(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--peak-of") return PeakOf(argv[2], argv[3], argv[4]);
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string data = bench::ImportedDataDir(csv);
  const size_t rows = std::stoul(Argument(argc, argv, "--rows", "300000"));
  const int rounds = std::stoi(Argument(argc, argv, "--rounds", "5"));
  const std::string work = bench::WorkDir("fill");

  // The list: the organisations over and over up to `rows`, a name, an
  // empty code and the address; the same addresses one a line.
  const std::vector<Organisation> orgs = Organisations(csv.org);
  {
    std::string list = "\xEF\xBB\xBF名称,郵便番号,住所\r\n", lines;
    for (size_t i = 0; i < rows; ++i) {
      const Organisation& o = orgs[i % orgs.size()];
      list += Quoted(o.name) + ",," + Quoted(o.address) + "\r\n";
      lines += o.address + "\n";
    }
    bench::WriteFile(work + "list.csv", list);
    bench::WriteFile(work + "addresses.txt", lines);
  }

  const std::string cli = std::string("'") + BREVANTO_CLI + "'";
  long fillRss = 0, resolveRss = 0;
  auto run = [&](const std::string& command, long& peak) {
    peak = std::max(peak, SpawnedPeak(command, work + "out.txt"));
  };
  const bench::Paired paired = bench::Interleave(
      rounds,
      [&] { run(cli + " resolve --batch --data '" + data + "' < '" + work + "addresses.txt'", resolveRss); },
      [&] { run(cli + " fill --data '" + data + "' --output '" + work + "filled.csv' '" + work + "list.csv'", fillRss); });
  std::printf("brevanto-cli over %zu rows (%zu organisation addresses of %s, repeated); median of %d rounds\n", rows,
              orgs.size(), csv.org.c_str(), rounds);
  std::printf("  list.csv %ld KiB, filled.csv %ld KiB\n", bench::FileSize(work + "list.csv") / 1024,
              bench::FileSize(work + "filled.csv") / 1024);
  std::printf("  resolve --batch  %10s  (peak resident size %ld KiB)\n", bench::FormatSeconds(paired.baseline).c_str(),
              resolveRss);
  std::printf("  fill (CSV)       %10s  (peak resident size %ld KiB)\n", bench::FormatSeconds(paired.subject).c_str(),
              fillRss);
  std::printf("  ratio            %10.3f  (goal: at most 1.3)\n", paired.Ratio());

  // The same list as a workbook, filled into a workbook: one run.
  if (rows < 1048576) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt((work + "list.xlsx").c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "list");
    worksheet_write_string(sheet, 0, 0, "名称", nullptr);
    worksheet_write_string(sheet, 0, 1, "郵便番号", nullptr);
    worksheet_write_string(sheet, 0, 2, "住所", nullptr);
    for (size_t i = 0; i < rows; ++i) {
      const Organisation& o = orgs[i % orgs.size()];
      worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 0, o.name.c_str(), nullptr);
      worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 2, o.address.c_str(), nullptr);
    }
    workbook_close(book);
    // Taking turns with the same list as CSV: a workbook costs at most 1.3 times as much.
    long xlsxRss = 0, csvRss = 0;
    const bench::Paired x = bench::Interleave(
        rounds,
        [&] {
          run(cli + " fill --data '" + data + "' --output '" + work + "filled.csv' '" + work + "list.csv'", csvRss);
        },
        [&] {
          run(cli + " fill --data '" + data + "' --output '" + work + "filled.xlsx' '" + work + "list.xlsx'", xlsxRss);
        });
    std::printf("  fill (.xlsx)     %10s  (peak resident size %ld KiB; list.xlsx %ld KiB)\n",
                bench::FormatSeconds(x.subject).c_str(), xlsxRss, bench::FileSize(work + "list.xlsx") / 1024);
    std::printf("  fill (CSV)       %10s  (peak resident size %ld KiB), taking turns with it\n",
                bench::FormatSeconds(x.baseline).c_str(), csvRss);
    std::printf("  ratio            %10.3f  (goal: at most 1.3)\n", x.Ratio());
  }

  // A workbook as wide as real ones: 340,000 rows of 20 columns (the
  // name, the code, the address, then numbers and short texts), its sheet
  // larger unpacked than the limit of a part read whole; filled into the
  // same workbook edited: one run.
  {
    constexpr size_t kWideRows = 340000;
    lxw_workbook* book = workbook_new((work + "wide.xlsx").c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "list");
    worksheet_write_string(sheet, 0, 0, "名称", nullptr);
    worksheet_write_string(sheet, 0, 1, "郵便番号", nullptr);
    worksheet_write_string(sheet, 0, 2, "住所", nullptr);
    for (lxw_col_t c = 3; c < 20; ++c) worksheet_write_string(sheet, 0, c, ("項目" + std::to_string(c + 1)).c_str(), nullptr);
    for (size_t i = 0; i < kWideRows; ++i) {
      const Organisation& o = orgs[i % orgs.size()];
      const auto r = static_cast<lxw_row_t>(i + 1);
      worksheet_write_string(sheet, r, 0, o.name.c_str(), nullptr);
      worksheet_write_string(sheet, r, 2, o.address.c_str(), nullptr);
      for (lxw_col_t c = 3; c < 20; ++c) {
        if (c % 2) worksheet_write_number(sheet, r, c, static_cast<double>((i * 7919 + c) % 1000003), nullptr);
        else worksheet_write_string(sheet, r, c, ("メモ" + std::to_string((i + c) % 100000)).c_str(), nullptr);
      }
    }
    workbook_close(book);
    long wideRss = 0;
    const bench::Paired x = bench::Interleave(1, [] {}, [&] {
      run(cli + " fill --data '" + data + "' --output '" + work + "wide_filled.xlsx' '" + work + "wide.xlsx'", wideRss);
    });
    std::printf("  fill (.xlsx, %zu x 20)  %10s  (peak resident size %ld KiB; wide.xlsx %ld KiB)\n", kWideRows,
                bench::FormatSeconds(x.subject).c_str(), wideRss, bench::FileSize(work + "wide.xlsx") / 1024);
  }
  return 0;
}
