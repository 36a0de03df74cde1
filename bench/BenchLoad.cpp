// Load of both full data files (construction of the store), against reading
// the same files whole into memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "BenchSupport.h"
#include "Kadrel.h"

namespace {

// The plainest whole-file read: one stat, one buffer, read until the end.
std::string ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  struct stat st {};
  ::fstat(fd, &st);
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  const bench::CsvFiles csv = bench::OfficialCsv(argc, argv);
  const std::string dir = bench::ImportedDataDir(csv);
  const std::string area = dir + brevanto::kAreaFileName;
  const std::string org = dir + brevanto::kOrgFileName;
  volatile size_t sink = 0;
  auto read = [&] { sink = sink + ReadWhole(area).size() + ReadWhole(org).size(); };
  auto load = [&] {
    brevanto::TqvKadrel store(dir);
    if (store.Status() != brevanto::kStatusBoth) throw std::runtime_error("load failed");
  };
  const bench::Paired t = bench::Interleave(21, read, load);
  std::printf("load of %s and %s (%ld bytes)\n", area.c_str(), org.c_str(),
              bench::FileSize(area) + bench::FileSize(org));
  std::printf("  store construction %10s\n", bench::FormatSeconds(t.subject).c_str());
  std::printf("  reading the files  %10s\n", bench::FormatSeconds(t.baseline).c_str());
  std::printf("  ratio              %10.2fx  (goal: at most 3x)\n", t.Ratio());
}
