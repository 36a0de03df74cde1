// Filling a list: one `brevanto-cli fill` of a CSV list of organisation
// addresses against one `brevanto-cli resolve --batch` of the same
// addresses, whole processes taking turns; the peak resident size of each;
// and the same list as a workbook.
#include <malloc.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "text/CommaText.h"
#include "text/Cp932.h"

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

std::string Quoted(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string data = bench::ImportedDataDir(csv);
  const size_t rows = std::stoul(Argument(argc, argv, "--rows", "300000"));
  const int rounds = std::stoi(Argument(argc, argv, "--rounds", "5"));
  const std::string work = bench::WorkDir("fill");

  // The list: the organisations over and over up to `rows`, a name, an
  // empty code and the address; the same addresses one a line.
  const std::vector<Organisation> orgs = Organisations(csv.org);
  {
    // Freed before the runs: a child's peak resident size counts the pages
    // it shares with this process until it starts the program.
    std::string list = "\xEF\xBB\xBF名称,郵便番号,住所\r\n", lines;
    for (size_t i = 0; i < rows; ++i) {
      const Organisation& o = orgs[i % orgs.size()];
      list += Quoted(o.name) + ",," + Quoted(o.address) + "\r\n";
      lines += o.address + "\n";
    }
    bench::WriteFile(work + "list.csv", list);
    bench::WriteFile(work + "addresses.txt", lines);
  }
  ::malloc_trim(0);  // and what the import above left in the heap

  const std::string cli = std::string("'") + BREVANTO_CLI + "'";
  long fillRss = 0, resolveRss = 0;
  auto run = [&](const std::string& command, long& peak) {
    long rss = 0;
    bench::Run({"/bin/sh", "-c", "exec " + command}, work + "out.txt", &rss);
    peak = std::max(peak, rss);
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
    long xlsxRss = 0;
    const bench::Paired x = bench::Interleave(1, [] {}, [&] {
      run(cli + " fill --data '" + data + "' --output '" + work + "filled.xlsx' '" + work + "list.xlsx'", xlsxRss);
    });
    std::printf("  fill (.xlsx)     %10s  (peak resident size %ld KiB; list.xlsx %ld KiB)\n",
                bench::FormatSeconds(x.subject).c_str(), xlsxRss, bench::FileSize(work + "list.xlsx") / 1024);
  }
  return 0;
}
