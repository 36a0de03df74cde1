// brevanto-cli search and normalize.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "postal/Kadrel.h"
#include "postal/WrittenCode.h"
#include "text/Cp932.h"
#include "text/RomajiTyping.h"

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

std::string Explain(SearchResult code) {
  switch (code) {
    case SearchResult::BadScope:
      return "the scope must be 1 (area), 2 (org) or 3 (both)";
    case SearchResult::BadMode:
      return "the mode must be 0 to 5";
    case SearchResult::OrgModeAreaScope:
      return "the organization-name mode (--mode org) needs the organization records: use --scope org or both";
    case SearchResult::BadLength:
      return "the query does not have the length of the code mode (3, 5 or 7 digits)";
    default:
      return "the search failed (result code " + std::to_string(NumberOf(code)) + ")";
  }
}

struct Output {
  bool raw = false;
  void Append(std::string& buf, std::string_view cp932) const {
    if (raw) buf.append(cp932);
    else AppendCp932AsUtf8(buf, cp932);
  }
  std::string Query(const std::string& typed) const { return raw ? typed : Utf8ToCp932(RomajiWithoutMacrons(typed)); }
};

// A data file whose line count does not fit its records would give records
// cut in the wrong places (an address where the code belongs): it is not
// searched, and the user learns why.
void WarnAboutData(const TqvKadrel& store) {
  const std::string dir = store.DataDir();
  switch (store.Status()) {
    case LoadStatus::AreaLineCount:
      PrintError("brevanto-cli: warning: \"" + dir + kAreaFileName +
                 "\" has an odd number of lines; the data files need a new import\n");
      break;
    case LoadStatus::OrgLineCount:
      PrintError("brevanto-cli: warning: the number of lines of \"" + dir + kOrgFileName +
                 "\" is not a multiple of 3; the data files need a new import\n");
      break;
    default:
      break;
  }
}

// The record sets whose data file has a line count that does not fit its
// records. When the area file is one, the store does not read the other.
SearchScope BrokenSets(const TqvKadrel& store) {
  if (store.Status() == LoadStatus::AreaLineCount) return SearchScope::Both;
  return store.Status() == LoadStatus::OrgLineCount ? SearchScope::Organization : SearchScope::None;
}

// True when some record set loaded whole and holds records.
bool AnyRecords(const TqvKadrel& store) { return store.AreaCount() > 0 || store.OrgCount() > 0; }

const cp932::TStringList& NoLines() {
  static const cp932::TStringList empty;
  return empty;
}

// Searches, leaving the broken sets out. The store first answers for the
// scope as given, so that bad arguments give the same result code whatever
// the data; when that scope reaches a broken set, the lines come from a
// second search over the rest of it alone.
SearchResult SearchWholeSets(TqvKadrel& store, const std::string& query, SearchMode mode, SearchScope scope,
                             SearchMatching matching, SearchScope broken, const cp932::TStringList*& results) {
  results = &NoLines();
  const SearchResult code = store.Search(query, mode, scope, matching);
  if (code != SearchResult::Ok) return code;
  const int bits = NumberOf(scope);
  const int brokenBits = NumberOf(broken);
  const int whole = bits & ~brokenBits;
  if ((bits & brokenBits) == 0) {
    results = &store.Results();
  } else if (whole != 0 && store.Search(query, mode, static_cast<SearchScope>(whole), matching) == SearchResult::Ok) {
    results = &store.Results();
  }
  return SearchResult::Ok;
}

// Each line is converted straight into the output buffer.
void PrintResults(const cp932::TStringList& results, const Output& out) {
  std::string line;
  for (size_t i = 0; i < results.Count() && !OutputFailed(); ++i) {
    const std::string_view text = results[i];
    if (char* room = PrintRoom((out.raw ? 1 : 3) * text.size() + 1)) {
      size_t written = text.size();
      if (out.raw) std::memcpy(room, text.data(), text.size());
      else written = WriteCp932AsUtf8(text, room);
      room[written] = '\n';
      Printed(written + 1);
    } else {  // a line longer than the buffer
      line.clear();
      out.Append(line, text);
      line += '\n';
      Print(line);
    }
  }
}

}  // namespace

// Each result line with its reading as a last tab-separated field ("" when
// the record has none).
const cp932::TStringList& WithReadings(const TqvKadrel& store, const cp932::TStringList& results,
                                       cp932::TStringList& out) {
  out.Clear();
  for (size_t i = 0; i < results.Count(); ++i) out.Add(std::string(results[i]) + '\t' + store.ReadingOf(results[i]));
  return out;
}

int RunSearch(const Args& args) {
  // --mode and --scope take a word or the number that the settings file and
  // the messages use; any other number goes to the store, which rejects it.
  static const std::map<std::string, int> kModes = {
      {"all", NumberOf(SearchMode::All)},          {"address", NumberOf(SearchMode::Address)},
      {"org", NumberOf(SearchMode::Organization)}, {"code3", NumberOf(SearchMode::Code3)},
      {"code5", NumberOf(SearchMode::Code5)},      {"code7", NumberOf(SearchMode::Code7)}};
  static const std::map<std::string, int> kScopes = {{"area", NumberOf(SearchScope::Area)},
                                                     {"org", NumberOf(SearchScope::Organization)},
                                                     {"both", NumberOf(SearchScope::Both)}};
  std::string dataDir;
  int mode = NumberOf(SearchMode::All);
  int scope = NumberOf(SearchScope::Both);
  bool batch = false;
  SearchMatching matching = SearchMatching::Exact;
  bool readings = true;
  bool showReading = false;
  cp932::TStringList shown;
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
    } else if (a == "--no-readings") {
      readings = false;
    } else if (a == "--show-reading") {
      showReading = true;
    } else if (a == "--") {
      // Everything after it is the query, whatever it looks like.
      for (++i; i < args.size(); ++i) {
        if (haveQuery) return Fail("search takes one QUERY (quote a query with spaces)");
        query = args[i];
        haveQuery = true;
      }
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
  store.SetSearchReadings(readings);
  WarnAboutData(store);
  const SearchScope broken = BrokenSets(store);
  if (!AnyRecords(store)) {
    if (store.Status() == LoadStatus::None)
      return Fail("no data files in \"" + store.DataDir() + "\" (run brevanto-cli import first)");
    return Fail("no data file in \"" + store.DataDir() + "\" could be loaded whole (run brevanto-cli import)");
  }
  const cp932::TStringList* results = nullptr;
  if (!batch) {
    const SearchResult code = SearchWholeSets(store, out.Query(query), static_cast<SearchMode>(mode),
                                              static_cast<SearchScope>(scope), matching, broken, results);
    if (code != SearchResult::Ok) return Fail(Explain(code));
    if (results->Empty() && static_cast<SearchMode>(mode) == SearchMode::All) {
      // "100-0005" and "〒100-0005" find nothing as text: read as the code
      // they write, as the window does, and say so.
      const std::string normal = TqvKadrel::Normalize(out.Query(query), NormalizeKind::Organization);
      const std::string digits = CodeDigitsAsWritten(normal);
      if (digits != normal && digits.size() == 7 &&
          SearchWholeSets(store, digits, SearchMode::All, static_cast<SearchScope>(scope), matching, broken, results) ==
              SearchResult::Ok &&
          !results->Empty())
        PrintError("brevanto-cli: nothing holds \"" + query + "\" as text; read it as the postal code " + digits +
                   "\n");
    }
    PrintResults(showReading ? WithReadings(store, *results, shown) : *results, out);
    return results->Empty() ? kExitNone : kExitFound;
  }

  bool found = false;
  size_t queries = 0;
  size_t rejected = 0;
  std::string line;
  bool skipLf = false;
  while (!OutputFailed() && ReadInputLine(line, skipLf)) {
    const SearchResult code = SearchWholeSets(store, out.Query(line), static_cast<SearchMode>(mode),
                                              static_cast<SearchScope>(scope), matching, broken, results);
    ++queries;
    if (code != SearchResult::Ok) ++rejected;
    Print("= " + std::to_string(NumberOf(code)) + ' ' + std::to_string(results->Count()) + '\n');
    PrintResults(showReading ? WithReadings(store, *results, shown) : *results, out);
    // A script that feeds one query at a time waits for each answer.
    FlushOutput();
    found = found || !results->Empty();
  }
  if (queries > 0 && rejected == queries) return Fail("every query was rejected (see the result codes)");
  return found ? kExitFound : kExitNone;
}

int RunNormalize(const Args& args) {
  int kind = NumberOf(NormalizeKind::Organization);
  bool raw = false;
  std::string text;
  bool haveText = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--kind" && i + 1 < args.size()) {
      if (!ParseChoice(args[++i], {}, kind)) return Fail("bad --kind \"" + args[i] + "\"");
    } else if (a == "--cp932") {
      raw = true;
    } else if (a == "--") {
      for (++i; i < args.size(); ++i) {
        if (haveText) return Fail("normalize takes one TEXT");
        text = args[i];
        haveText = true;
      }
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
  const std::string result = TqvKadrel::Normalize(raw ? text : Utf8ToCp932(text), static_cast<NormalizeKind>(kind));
  Print((raw ? result : Cp932ToUtf8(result)) + '\n');
  return kExitFound;
}

}  // namespace brevanto::cli
