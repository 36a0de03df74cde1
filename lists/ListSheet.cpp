// Finding the sheet that holds a list.
#include "lists/ListSheet.h"

#include <stdexcept>

namespace brevanto::lists {

std::vector<std::string> SheetsHoldingAList(const std::string& path, tables::TableKind kind, const std::string& except,
                                            const ColumnRequest& request, size_t rowsLooked) {
  std::vector<std::string> holding;
  for (const std::string& sheet : tables::VisibleSheets(path, kind)) {
    if (sheet == except) continue;
    tables::OpenedTable table = tables::OpenTable(path, sheet);
    try {
      ChooseColumns(table.reader->Peek(rowsLooked), table.reader->Encoding(), request);
      holding.push_back(sheet);
    } catch (const std::invalid_argument&) {
      // No list there.
    }
  }
  return holding;
}

std::string SeveralSheetsMessage(const std::string& opened, const std::vector<std::string>& holding) {
  std::string names;
  for (const auto& h : holding) names += (names.empty() ? "\"" : ", \"") + h + "\"";
  return "sheet \"" + opened + "\", the one the workbook opens on, holds no address or postal-code column; sheets " +
         names + " do: name one with --sheet";
}

}  // namespace brevanto::lists
