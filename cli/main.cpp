// brevanto-cli: searches, normalises and imports postal data from the
// terminal, on the same data files as the window.
#include <cstdio>
#include <iostream>
#include <string>

#include "Commands.h"

namespace {

const char kHelp[] = R"HELP(Usage:
  brevanto-cli search [--data DIR] [--mode M] [--scope S] [--cp932] QUERY
  brevanto-cli search [--data DIR] [--mode M] [--scope S] [--cp932] --batch
  brevanto-cli normalize [--kind K] [--cp932] TEXT
  brevanto-cli import [--data DIR] [--area KEN_ALL.CSV] [--org JIGYOSYO.CSV]
  brevanto-cli info [--data DIR]
  brevanto-cli --help

Looks up Japanese postal codes in the data files KadrelA.txt (area codes) and
KadrelO.txt (codes of large organizations).

search     Prints the matching lines "CODE ADDRESS [NAME]", sorted, one a line.
  --data DIR   folder of the data files (default: see FILES below)
  --mode M     0 or all (default): code, address and name
               1 or address: the address
               2 or org: the organization's name (organization codes only)
               3 or code3, 4 or code5, 5 or code7: the first 3, 5 or 7
               digits of the code (the query must have that many)
  --scope S    1 or area, 2 or org, 3 or both (default)
  --cp932      the query and the output are raw CP932 bytes instead of
               UTF-8 text
  --batch      read the queries from standard input, one a line; for each,
               print "= CODE COUNT" and then its COUNT lines
  The query is normalised as the data is: full-width digits and letters
  match their ASCII forms, and "株式会社" matches "(株)".
  Exit status: 0 lines found, 1 none, 2 an error or a rejected query.

normalize  Prints TEXT in its normalised form.
  --kind K     2 (default): organization text; 1: area text
  --cp932      TEXT and the output are raw CP932 bytes

import     Converts the postal service's CSV files into the data files.
  --data DIR   folder to write KadrelA.txt and KadrelO.txt (default: see
               FILES below)
  --area FILE  KEN_ALL.CSV (area codes), its archive ken_all.zip, or the
               UTF-8 edition utf_ken_all.csv or utf_ken_all.zip
  --org FILE   JIGYOSYO.CSV (codes of large organizations) or jigyosyo.zip
  The archives need not be unpacked. The date of the data (when the postal
  service last changed the CSV file) is kept in KadrelD.txt.
  Exit status: 0 a data file written, 1 none, 2 an error.

info       Prints one line per data file, fields separated by a tab: "area"
           or "org", the record count (or "missing", "status-6"/"status-7"
           for a file with a broken line count, "not-loaded" for the
           organization file behind a broken area file), the data's date as
           YYYY-MM-DD or "unknown", and the data file's path.
  --data DIR   folder of the data files (default: see FILES below)
  Exit status: 0 a data file loaded, 1 none, 2 an error.

FILES
  Run from its build folder or a folder of its own, brevanto-cli keeps the
  data files beside itself. Installed (as PREFIX/bin/brevanto-cli), it reads
  them from $XDG_DATA_HOME/brevanto (~/.local/share/brevanto) once that
  folder holds data files, else the ones installed in PREFIX/share/brevanto;
  an import writes into $XDG_DATA_HOME/brevanto, making it when needed.
)HELP";

}  // namespace

int main(int argc, char** argv) {
  using namespace brevanto::cli;
  Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kExitError : kExitFound;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return kExitFound;
    }
  try {
    if (command == "search") return RunSearch(args);
    if (command == "normalize") return RunNormalize(args);
    if (command == "import") return RunImport(args);
    if (command == "info") return RunInfo(args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("unknown command \"" + command + "\" (see brevanto-cli --help)");
}
