// brevanto-cli fill: a list's postal codes filled in and checked.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RemoveOnSignal.h"
#include "files/StoreError.h"
#include "lists/ListFiller.h"
#include "lists/ListSheet.h"
#include "postal/Kadrel.h"
#include "tables/SafeOutput.h"
#include "tables/TableError.h"
#include "tables/TableFile.h"
#include "tables/XlsxEditor.h"

namespace brevanto::cli {

namespace {

using namespace lists;
using namespace tables;

struct FillArgs {
  std::string dataDir, input, output, format, sheet, municipality;
  ColumnRequest columns;
  bool split = false;
  bool barcode = false;
};

// Splits "A,B,C" (names or numbers) at its commas.
std::vector<std::string> CommaList(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(s.substr(start, comma - start));
  parts.push_back(s.substr(start));
  return parts;
}

std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.'), slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (auto& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

// Beside the input: NAME_郵便番号.EXT.
std::string DefaultOutput(const std::string& input, const std::string& ext) {
  const size_t slash = input.rfind('/');
  const size_t dot = input.rfind('.');
  const size_t stemEnd = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : input.size();
  return input.substr(0, stemEnd) + kFilledListMark + ext;
}

// Shows how far the fill is on a terminal's standard error, a few times a second.
class ProgressLine {
 public:
  explicit ProgressLine(bool on) : on_(on) {}
  void Show(size_t rows, double fraction) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (fraction < 1.0 && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const int percent = static_cast<int>(fraction * 100.0);
    const int filled = percent / 5;
    PrintError("\r[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), ' ') +
               "] " + std::to_string(percent) + "% " + std::to_string(rows) + " rows");
    shown_ = true;
  }
  void End() {
    if (shown_) PrintError("\r\x1b[K");
  }

 private:
  bool on_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

int ParseFill(const Args& args, FillArgs& f) {
  bool haveInput = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data" && hasValue) f.dataDir = args[++i];
    else if (a == "--address" && hasValue) f.columns.address = CommaList(args[++i]);
    else if (a == "--code" && hasValue) f.columns.code = args[++i];
    else if (a == "--no-header") f.columns.noHeader = true;
    else if (a == "--header-row" && hasValue) {
      const std::string n = args[++i];
      if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos || std::stoul(n) == 0)
        return Fail("bad --header-row \"" + n + "\" (the header's row, from 1)");
      f.columns.headerRow = std::stoul(n);
    } else if (a == "--in" && hasValue) f.municipality = args[++i];
    else if (a == "--sheet" && hasValue) f.sheet = args[++i];
    else if (a == "--output" && hasValue) f.output = args[++i];
    else if (a == "--format" && hasValue) f.format = args[++i];
    else if (a == "--split") f.split = true;
    else if (a == "--barcode") f.barcode = true;
    else if (a == "--") {
      for (++i; i < args.size(); ++i) {
        if (haveInput) return Fail("fill takes one FILE");
        f.input = args[i];
        haveInput = true;
      }
    } else if (a == "-" || a.empty() || a[0] != '-') {
      if (haveInput) return Fail("fill takes one FILE");
      f.input = a;
      haveInput = true;
    } else {
      return Fail("unknown or incomplete option \"" + a + "\"");
    }
  }
  if (!haveInput) return Fail("fill needs a FILE (or - for standard input)");
  if (!f.format.empty() && f.format != "csv" && f.format != "csv-sjis" && f.format != "tsv" && f.format != "xlsx" &&
      f.format != "ods")
    return Fail("bad --format \"" + f.format + "\" (csv, csv-sjis, tsv, xlsx or ods)");
  for (const auto& a : f.columns.address)
    if (a.empty()) return Fail("--address names an empty column");
  return -1;
}

}  // namespace

int RunFill(const Args& args) {
  FillArgs f;
  if (const int bad = ParseFill(args, f); bad >= 0) return bad;
  const bool standardInput = f.input == "-";

  try {
    // Standard input is read once and kept, so that the table can be read
    // again should a CP932 output have to become UTF-8.
    std::unique_ptr<ByteSource> stdinBytes;
    if (standardInput) stdinBytes = std::make_unique<ByteSource>(ByteSource::StandardInput());
    auto open = [&] { return standardInput ? OpenTextTable(stdinBytes->Again()) : OpenTable(f.input, f.sheet); };
    if (standardInput && !f.sheet.empty()) return Fail("--sheet is for .xlsx workbooks");
    OpenedTable table = open();

    // The output's kind: --format, else what --output's name says, else the input's.
    std::string format = f.format;
    if (format.empty() && !f.output.empty() && f.output != "-") {
      const std::string ext = LowerExtension(f.output);
      if (ext == "xlsx" || ext == "tsv" || ext == "csv" || ext == "ods") format = ext;
      if (ext == "xlsm") format = "xlsx";
    }
    if (format.empty())
      format = table.kind == TableKind::Xlsx ? "xlsx" : table.kind == TableKind::Ods ? "ods" : table.kind == TableKind::Tsv ? "tsv" : "csv";
    if (format == "ods" && table.kind != TableKind::Ods)
      return Fail("an .ods document is written only by filling one (--format xlsx, csv or tsv)");
    OutputOptions outputOptions;
    outputOptions.xlsx = format == "xlsx";
    outputOptions.separator = format == "tsv" ? '\t' : ',';
    const TextEncoding inputEncoding = table.reader->Encoding();
    outputOptions.encoding = format == "csv-sjis" || inputEncoding == TextEncoding::Cp932 ? TextEncoding::Cp932 : TextEncoding::Utf8Bom;
    // Unicode text comes back as Unicode text.
    if (format != "csv-sjis" && IsUtf16Encoding(inputEncoding)) outputOptions.encoding = inputEncoding;
    if (!table.sheet.empty()) outputOptions.sheetName = table.sheet;
    // A copy of the list is never more open than the list.
    struct stat inputStat {};
    if (standardInput ? ::fstat(0, &inputStat) == 0 && S_ISREG(inputStat.st_mode) : ::stat(f.input.c_str(), &inputStat) == 0)
      outputOptions.file.widestMode = inputStat.st_mode & 0777;
    RemoveOnSignal removeOnSignal;
    outputOptions.file.temporaryChanged = &RemoveOnSignal::Set;
    outputOptions.file.othersOfItsKind = NamedAsFilledList;
    // A workbook filled as a workbook is the same workbook, its sheet edited.
    outputOptions.ods = format == "ods";
    if ((outputOptions.xlsx && table.kind == TableKind::Xlsx) || outputOptions.ods) outputOptions.sourceWorkbook = f.input;

    std::string output = f.output;
    // Unicode text saved as .txt keeps its extension; a workbook with
    // macros stays one (.xlsm), its macros kept.
    const bool text = format == "tsv" && LowerExtension(f.input) == "txt";
    const std::string workbook = outputOptions.sourceWorkbook.empty() || !outputOptions.xlsx
                                     ? std::string("xlsx")
                                     : EditedWorkbookExtension(outputOptions.sourceWorkbook);
    if (output.empty())
      output = standardInput ? "-" : DefaultOutput(f.input, outputOptions.xlsx ? workbook : outputOptions.ods ? "ods" : text ? "txt" : format == "tsv" ? "tsv" : "csv");
    // A workbook named as the other kind is one a spreadsheet program refuses.
    if (const std::string ext = LowerExtension(output);
        outputOptions.xlsx && (ext == "xlsx" || ext == "xlsm") && ext != workbook)
      return Fail(workbook == "xlsm"
                      ? "\"" + output + "\": the workbook holds macros, which the filled copy keeps; name it .xlsm"
                      : "\"" + output + "\": the workbook written holds no macros; name it .xlsx");
    // A link found where the default output goes was put there by someone
    // (a shared folder): the list is never written through it.
    struct stat outputStat {};
    if (f.output.empty() && !standardInput && ::lstat(output.c_str(), &outputStat) == 0 && S_ISLNK(outputStat.st_mode))
      return Fail("\"" + output + "\" is a symbolic link where the filled list would go; it is not written through (remove it, or name the output with --output)");
    if ((outputOptions.xlsx || outputOptions.ods) && output == "-")
      return Fail("a workbook cannot go to standard output (name a file with --output)");
    if (!standardInput && output != "-" && (output == f.input || SameFile(f.input, output)))
      return Fail("\"" + output + "\" is the input file; the input is never written over (name another with --output)");

    TqvKadrel store(DataDirArgument(f.dataDir));
    if (store.AreaCount() == 0)
      return Fail("no area data file in \"" + store.DataDir() + "\" (run brevanto-cli import first)");
    ListFiller filler(store);

    // The header row and the columns, from the first rows: a bare 7-digit
    // column is taken for codes only when its codes fit the rows' towns.
    const size_t looked = f.columns.headerRow + 100;
    f.columns.headerHint = table.reader->HeaderRowHint();
    f.columns.codeFitsAddress = [&filler](const std::string& digits, const std::string& address) {
      return filler.CodeFitsAddress(digits, address);
    };
    // The list: on the sheet the workbook opens on, else on the one other
    // visible sheet that holds one (a cover sheet first, or a document
    // converted without a sheet to open on).
    ColumnChoice columns;
    std::string sheetNote;
    try {
      columns = ChooseColumns(table.reader->Peek(looked), inputEncoding, f.columns);
    } catch (const std::invalid_argument& e) {
      if (table.sheet.empty()) throw;
      const std::string opened = table.sheet;
      if (!f.sheet.empty()) throw std::invalid_argument("sheet \"" + opened + "\": " + e.what());
      const std::vector<std::string> holding =
          SheetsHoldingAList(f.input, table.kind, opened, f.columns, looked);
      if (holding.empty())
        throw std::invalid_argument("sheet \"" + opened + "\" (the one the workbook opens on) and every other visible sheet: " +
                                    e.what());
      if (holding.size() > 1) throw std::invalid_argument(SeveralSheetsMessage(opened, holding));
      table = OpenTable(f.input, holding[0]);
      outputOptions.sheetName = table.sheet;
      columns = ChooseColumns(table.reader->Peek(looked), inputEncoding, f.columns);
      sheetNote = "sheet \"" + table.sheet + "\" (the workbook opens on \"" + opened + "\", which holds no list)";
    }
    if (!f.sheet.empty() || !sheetNote.empty()) f.sheet = table.sheet;  // read again as it was chosen
    if (columns.codeColumn != kNoColumn) outputOptions.textColumns.push_back(columns.codeColumn);
    std::string municipality;
    if (!f.municipality.empty()) {
      municipality = filler.MunicipalityNamed(f.municipality);
      const std::vector<std::string> wards = filler.WardsNamed(f.municipality);
      if (wards.size() > 1) {
        std::string names;
        for (const auto& w : wards) names += (names.empty() ? "" : ", ") + w;
        return Fail("--in \"" + f.municipality + "\" is a ward of several cities (" + names +
                    "): name the city too (--in 札幌市中央区)");
      }
      if (municipality.empty())
        return Fail("--in \"" + f.municipality + "\" names no one municipality in the postal data");
    }
    ProgressLine progress(::isatty(2) == 1 && output != "-");
    FillOptions options;
    options.columns = columns;
    options.split = f.split;
    options.barcode = f.barcode;
    options.municipality = municipality;
    options.progress = [&](size_t rows, double fraction) {
      if (rows >= 1000) progress.Show(rows, fraction);
    };

    FillSummary summary;
    for (;;) {
      try {
        std::unique_ptr<TableWriter> writer;
        {
          const RemoveOnSignal::Deferred deferred;
          // The workbook's sheet is parsed once: its reader tells the editor where the rows end.
          outputOptions.sheetLayout = outputOptions.sourceWorkbook.empty() ? nullptr : table.layout;
          writer = CreateWriter(outputOptions, output, inputEncoding);
        }
        summary = filler.Fill(*table.reader, *writer, options);
        writer->Commit();
        break;
      } catch (const NeedsUnicode&) {
        if (output == "-" || outputOptions.encoding != TextEncoding::Cp932)
          return Fail("a field holds a character that CP932 cannot; the output is incomplete (--format csv writes UTF-8)");
        PrintError("brevanto-cli: warning: a field holds a character that CP932 cannot; writing UTF-8 (with a byte-order mark) instead\n");
        outputOptions.encoding = TextEncoding::Utf8Bom;
        table = open();
        table.reader->Peek(looked);
      }
    }
    progress.End();

    // What was read, then what was found.
    std::string report = "brevanto-cli: read " + (sheetNote.empty() ? std::string() : sheetNote + ", ") + DescribeColumns(columns);
    if (!summary.municipality.empty())
      report += "; rows naming no municipality read in " + summary.municipality +
                (summary.municipalityFound ? " (where most of the first rows lie)" : "");
    report += "\n";
    if (summary.aboveHeader)
      report += "  rows above the header (left as they were)\t" + std::to_string(summary.aboveHeader) + "\n";
    report += "brevanto-cli: " + std::to_string(summary.rows) + " rows" +
              (output == "-" ? std::string() : " written to \"" + output + "\"") +
              (store.AreaDate().empty() ? std::string() : " (postal data of " + store.AreaDate() + ")") + "\n";
    for (int v = 0; v < kVerdictCount; ++v) {
      const auto verdict = static_cast<Verdict>(v);
      if (verdict == Verdict::Blank) continue;
      report += "  " + std::string(VerdictWord(verdict)) + "\t" + std::to_string(summary.Count(verdict)) + "\n";
    }
    if (f.barcode)
      report += "  with barcode data (バーコード情報)\t" + std::to_string(summary.barcodes) + " of " +
                std::to_string(summary.rows) + " (the others say why in 備考)\n";
    if (summary.blank) report += "  empty rows (left as they were)\t" + std::to_string(summary.blank) + "\n";
    if (summary.ragged) report += "  rows with another number of fields (flagged in 備考)\t" + std::to_string(summary.ragged) + "\n";
    const size_t wrong = summary.Count(Verdict::Mismatch) + summary.Count(Verdict::NotFound);
    if (summary.rows >= 4 && wrong * 2 > summary.rows)
      report +=
          "brevanto-cli: most rows came back 不一致 or 該当なし: the columns may be wrong; name the header row "
          "with --header-row N and the columns with --address and --code\n";
    PrintError(report);
    return summary.NeedsPerson() ? kExitCandidates : kExitFound;
  } catch (const TableError& e) {
    return Fail(e.what() + std::string("; nothing written"));
  } catch (const StoreError& e) {
    return Fail(e.what());
  } catch (const std::invalid_argument& e) {
    return Fail(e.what());
  }
}

}  // namespace brevanto::cli
