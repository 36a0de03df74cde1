// Search on a small store against the plain form, exact and by variants:
// every record's result line built and tested with TextPos. Input: a mode byte, a scope byte, then
// the query, the area file and the organization file, separated by NULs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "postal/Kadrel.h"
#include "tests/postal/NaiveSearch.h"

namespace {

// One data folder for the whole run, removed at exit.
const std::string& DataDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/brevanto-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    std::string d = std::string(tmpl) + "/";
    static std::string removeAtExit = d;
    std::atexit([] {
      for (const char* f : {"KadrelA.txt", "KadrelO.txt"}) ::unlink((removeAtExit + f).c_str());
      ::rmdir(removeAtExit.c_str());
    });
    return d;
  }();
  return dir;
}

void Write(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The next NUL-terminated part of `rest`, or all of it.
std::string_view Part(std::string_view& rest) {
  const size_t nul = rest.find('\0');
  const std::string_view part = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = static_cast<int8_t>(data[0]) % 8;   // -7 to 7: the valid 0-5 and invalid ones
  const int scope = static_cast<int8_t>(data[1]) % 5;  // -4 to 4
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string query(Part(rest));
  const std::string_view area = Part(rest);
  const std::string_view org = Part(rest);
  Write(DataDir() + brevanto::kAreaFileName, area);
  Write(DataDir() + brevanto::kOrgFileName, org);

  brevanto::TqvKadrel store(DataDir());
  brevanto::cp932::TStringList lines;
  brevanto::cp932::SplitLines(lines, area);
  const std::vector<std::string> areaLines = lines.ToVector();
  // An odd area line count stops the load before the organization file.
  lines.Clear();
  if (areaLines.size() % 2 == 0) brevanto::cp932::SplitLines(lines, org);
  const std::vector<std::string> orgLines = lines.ToVector();
  if (store.AreaLines().ToVector() != areaLines || store.OrgLines().ToVector() != orgLines) __builtin_trap();

  for (const auto matching : {brevanto::SearchMatching::Exact, brevanto::SearchMatching::Variants}) {
    std::vector<std::string> expected;
    const auto searchMode = static_cast<brevanto::SearchMode>(mode);
    const auto searchScope = static_cast<brevanto::SearchScope>(scope);
    const brevanto::SearchResult code = store.Search(query, searchMode, searchScope, matching);
    const brevanto::SearchResult plainCode =
        NaiveSearch(areaLines, orgLines, query, searchMode, searchScope, expected, matching);
    if (code != plainCode) __builtin_trap();
    if (code == brevanto::SearchResult::Ok && store.Results().ToVector() != expected) __builtin_trap();
  }
  return 0;
}
