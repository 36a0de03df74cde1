// brevanto-cli labels, as the program brevanto-labels runs it: the labels
// of a filled list written as a PDF file of label sheets.
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RemoveOnSignal.h"
#include "labels/FilledList.h"
#include "labels/LabelBarcode.h"
#include "labels/LabelPdf.h"
#include "postal/Kadrel.h"
#include "tables/SafeOutput.h"

namespace brevanto::cli {

namespace {

labels::THonorific HonorificArgument(const std::string& s) {
  if (s == "auto") return labels::THonorific::Auto;
  if (s == "様" || s == "sama") return labels::THonorific::Sama;
  if (s == "御中" || s == "onchu") return labels::THonorific::Onchu;
  throw std::invalid_argument("--honorific takes auto, 様 or 御中, not \"" + s + "\"");
}

// "1 label", "3 labels".
std::string Count(size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

}  // namespace

int PrintLabels(const Args& args) {
  std::string dataDir, output, sheetText = "24", nameColumn, listSheet, list;
  labels::TLabelChoice choice;
  int start = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--data") dataDir = value();
    else if (a == "--output" || a == "-o") output = value();
    else if (a == "--sheet") sheetText = value();
    else if (a == "--name-column") nameColumn = value();
    else if (a == "--honorific") choice.honorific = HonorificArgument(value());
    else if (a == "--list-sheet") listSheet = value();
    else if (a == "--include-unchecked") choice.includeUnchecked = true;
    else if (a == "--start") {
      const std::string& v = value();
      try {
        start = std::stoi(v);
      } catch (const std::exception&) {
        start = 0;
      }
      if (start < 1 || v.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("--start takes a label's position from 1, not \"" + v + "\"");
    } else if (a == "--") {
      if (i + 1 < args.size()) list = args[++i];
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      throw std::invalid_argument("unknown option \"" + a + "\" for labels (see brevanto-cli --help)");
    } else if (list.empty()) {
      list = a;
    } else {
      throw std::invalid_argument("labels takes one list, not also \"" + a + "\"");
    }
  }
  if (list.empty())
    throw std::invalid_argument("labels needs a filled list (brevanto-cli labels LIST --output FILE.pdf)");
  if (output.empty()) throw std::invalid_argument("labels needs --output FILE.pdf");
  if (list == "-") throw std::invalid_argument("labels reads a list from a file, not from standard input");
  // The PDF never replaces the list (nor, SafeOutput sees to it, anything
  // but a regular file).
  if (output == list || tables::SameFile(list, output))
    throw std::invalid_argument("\"" + output + "\" is the list itself (name another file with --output)");
  const labels::TLabelSheet sheet = labels::ParseSheet(sheetText);
  if (start > sheet.PerSheet())
    throw std::invalid_argument("--start " + std::to_string(start) + " is past the sheet's last label (" +
                                std::to_string(sheet.PerSheet()) + ")");
  const labels::TLabelPainter painter(sheet);
  if (!QFontDatabase::families().contains(labels::LabelFontFamily()))
    PrintError("brevanto-cli: warning: the Japanese face \"" + labels::LabelFontFamily().toStdString() +
               "\" is not installed (Debian's fonts-noto-cjk); the labels are drawn with another face\n");

  const labels::TFilledList filled = labels::ReadFilledList(list, nameColumn, listSheet);
  choice.bars = painter.BarsFit();
  choice.listHasBarcodeInfo = filled.hasBarcodeInfo;
  // The store only where the list does not carry the barcode data itself.
  std::unique_ptr<TqvKadrel> store;
  std::unique_ptr<labels::TLabelBarcodes> barcodes;
  if (choice.bars && !filled.hasBarcodeInfo) {
    store = std::make_unique<TqvKadrel>(DataDirArgument(dataDir));
    if (store->AreaCount() == 0)
      throw std::invalid_argument(
          "no area data file in \"" + store->DataDir() +
          "\" for the barcodes (run brevanto-cli import first, or fill the list with --barcode)");
    barcodes = std::make_unique<labels::TLabelBarcodes>(*store);
  }
  const labels::TLabelSet set = labels::MakeLabels(filled.rows, choice, [&](size_t, const labels::TLabelRow& row) {
    if (!barcodes) return labels::TBarcodeAnswer{{}, labels::TBarcodeMissing::NotCertain};
    return barcodes->Of(row.code, row.address, !labels::NeedsPerson(row.verdict));
  });
  if (!painter.BarsFit())
    PrintError("brevanto-cli: the labels of the sheet " + sheet.Describe() +
               " are too small for the customer barcode at 8 point (it needs a label of at least " +
               QString::number(labels::NarrowestLabelForBars(), 'f', 1).toStdString() +
               " mm wide with room under the name): the labels have none\n");
  if (set.labels.empty())
    throw std::invalid_argument("no row of \"" + list + "\" gets a label" +
                                (set.leftOutUnchecked ? " (" + std::to_string(set.leftOutUnchecked) +
                                                            " rows need a person: --include-unchecked prints them)"
                                                      : std::string()));
  {
    // Ctrl-C, SIGTERM or a closed terminal while it is written: no partial
    // PDF left beside it.
    RemoveOnSignal removeOnSignal;
    tables::OutputFileOptions options;
    options.temporaryChanged = &RemoveOnSignal::Set;
    std::unique_ptr<tables::SafeOutput> pdf;
    {
      const RemoveOnSignal::Deferred deferred;  // made and registered before a signal is taken
      pdf = std::make_unique<tables::SafeOutput>(output, options);
    }
    labels::WriteLabelPdf(*pdf, painter, set.labels, start - 1);
    pdf->Commit();
  }

  std::string summary = "brevanto-cli: " + Count(set.labels.size(), "label") + " on " +
                        Count(static_cast<size_t>(painter.Pages(set.labels.size(), start - 1)), "sheet") + " of " +
                        sheet.Describe() + " written to \"" + output + "\"\n";
  summary +=
      "  name: " +
      (filled.nameColumn.empty() ? std::string("none found (name the column with --name-column)") : filled.nameColumn) +
      "\n";
  if (set.leftOutUnchecked)
    summary += "  left out: " + Count(set.leftOutUnchecked, "row") +
               " 要確認 (候補, 不一致, 該当なし, 不明な郵便番号; --include-unchecked prints them)\n";
  if (painter.BarsFit()) {
    char point[16];
    std::snprintf(point, sizeof point, "%.1f", painter.BarPoint());
    summary += "  barcode: " + Count(set.labels.size() - set.WithoutBars(), "label") + ", at " + point + " point" +
               (filled.hasBarcodeInfo ? " (from the list's バーコード情報)" : "") + "\n";
  }
  for (int i = 1; i < labels::kBarcodeMissingCount; ++i)
    if (set.missing[i])
      summary += "  without a barcode: " + std::to_string(set.missing[i]) + " (" +
                 labels::MissingText(static_cast<labels::TBarcodeMissing>(i)) + ")\n";
  PrintError(summary);
  return kExitFound;
}

}  // namespace brevanto::cli
