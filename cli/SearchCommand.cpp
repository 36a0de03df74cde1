// brevanto-cli search and normalize.
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "Commands.h"
#include "Cp932.h"
#include "Kadrel.h"

namespace brevanto::cli {

namespace {

// Accepts a name from `names` or any decimal integer, which is passed on as
// given so that the store answers an out-of-range number with its code.
bool ParseChoice(const std::string& text, const std::map<std::string, int>& names, int& out) {
  if (auto it = names.find(text); it != names.end()) {
    out = it->second;
    return true;
  }
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

std::string Explain(int code) {
  switch (code) {
    case kSearchBadScope:
      return "the scope must be 1 (area), 2 (org) or 3 (both)";
    case kSearchBadMode:
      return "the mode must be 0 to 5";
    case kSearchOrgModeAreaScope:
      return "the org mode searches organization codes only: use --scope org or both";
    case kSearchBadLength:
      return "the query does not have the length of the code mode (3, 5 or 7 digits)";
    default:
      return "internal error";
  }
}

struct Output {
  bool raw = false;
  std::string Text(std::string_view cp932) const { return raw ? std::string(cp932) : Cp932ToUtf8(cp932); }
  std::string Query(const std::string& typed) const { return raw ? typed : Utf8ToCp932(typed); }
};

// The search runs all the same, but an empty result should not leave the
// user guessing why.
void WarnAboutData(const TqvKadrel& store) {
  const std::string dir = store.DataDir();
  switch (store.Status()) {
    case kStatusNone:
      std::cerr << "brevanto-cli: warning: no data files in \"" << dir << "\" (run brevanto-cli import first)\n";
      break;
    case kStatusAreaLineCount:
      std::cerr << "brevanto-cli: warning: \"" << dir << kAreaFileName
                << "\" has an odd number of lines; the data files need a new import\n";
      break;
    case kStatusOrgLineCount:
      std::cerr << "brevanto-cli: warning: the number of lines of \"" << dir << kOrgFileName
                << "\" is not a multiple of 3; the data files need a new import\n";
      break;
    default:
      break;
  }
}

void PrintResults(const TStringList& results, const Output& out) {
  std::string buf;
  for (size_t i = 0; i < results.Count(); ++i) {
    buf += out.Text(results[i]);
    buf += '\n';
    if (buf.size() > (1 << 16)) {
      std::cout << buf;
      buf.clear();
    }
  }
  std::cout << buf;
}

}  // namespace

int RunSearch(const Args& args) {
  static const std::map<std::string, int> kModes = {{"all", 0},   {"address", 1}, {"org", 2},
                                                    {"code3", 3}, {"code5", 4},   {"code7", 5}};
  static const std::map<std::string, int> kScopes = {{"area", 1}, {"org", 2}, {"both", 3}};
  std::string dataDir;
  int mode = 0;
  int scope = 3;
  bool batch = false;
  SearchMatching matching = SearchMatching::Exact;
  Output out;
  std::string query;
  bool haveQuery = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) {
      dataDir = args[++i];
    } else if (a == "--mode" && hasValue) {
      if (!ParseChoice(args[++i], kModes, mode)) return Fail("bad --mode \"" + args[i] + "\"");
    } else if (a == "--scope" && hasValue) {
      if (!ParseChoice(args[++i], kScopes, scope)) return Fail("bad --scope \"" + args[i] + "\"");
    } else if (a == "--cp932") {
      out.raw = true;
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--variants") {
      matching = SearchMatching::Variants;
    } else if (a == "--") {
      if (!hasValue || haveQuery) return Fail("search takes one QUERY");
      query = args[++i];
      haveQuery = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown or incomplete option \"" + a + "\"");
    } else {
      if (haveQuery) return Fail("search takes one QUERY (quote a query with spaces)");
      query = a;
      haveQuery = true;
    }
  }
  if (batch == haveQuery) return Fail(batch ? "--batch takes no QUERY" : "search needs a QUERY or --batch");

  TqvKadrel store(DataDirArgument(dataDir));
  WarnAboutData(store);
  if (!batch) {
    const int code = store.Search(out.Query(query), mode, scope, matching);
    if (code != kSearchOk) return Fail("result " + std::to_string(code) + ": " + Explain(code));
    PrintResults(store.Results(), out);
    return store.Results().Empty() ? kExitNone : kExitFound;
  }

  bool found = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int code = store.Search(out.Query(line), mode, scope, matching);
    const size_t count = code == kSearchOk ? store.Results().Count() : 0;
    std::cout << "= " << code << ' ' << count << '\n';
    if (code == kSearchOk) PrintResults(store.Results(), out);
    found = found || count > 0;
  }
  return found ? kExitFound : kExitNone;
}

int RunNormalize(const Args& args) {
  int kind = 2;
  bool raw = false;
  std::string text;
  bool haveText = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--kind" && i + 1 < args.size()) {
      if (!ParseChoice(args[++i], {}, kind)) return Fail("bad --kind \"" + args[i] + "\"");
    } else if (a == "--cp932") {
      raw = true;
    } else if (a == "--" && i + 1 < args.size() && !haveText) {
      text = args[++i];
      haveText = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown or incomplete option \"" + a + "\"");
    } else if (!haveText) {
      text = a;
      haveText = true;
    } else {
      return Fail("normalize takes one TEXT");
    }
  }
  if (!haveText) return Fail("normalize needs a TEXT");
  const std::string result = TqvKadrel::Normalize(raw ? text : Utf8ToCp932(text), kind);
  std::cout << (raw ? result : Cp932ToUtf8(result)) << '\n';
  return kExitFound;
}

}  // namespace brevanto::cli
