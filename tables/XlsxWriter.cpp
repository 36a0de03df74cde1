// The .xlsx writer: a workbook filled in place when the list was one, else
// a package of our own around one sheet, streamed row by row into the
// archive. Either way the workbook goes to a temporary file beside the
// output, which becomes the output only on Commit.
#include "tables/XlsxWriter.h"

#include <algorithm>
#include <stdexcept>

#include "files/StoreError.h"
#include "tables/SafeOutput.h"
#include "tables/XlsxBook.h"
#include "tables/XlsxEditor.h"
#include "tables/ZipArchive.h"
#include "text/Cp932.h"

namespace brevanto::tables {

namespace {

// An .xlsx cell holds at most this many characters.
constexpr size_t kMaxCellChars = 32767;

constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";
constexpr char kRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
constexpr char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
// Style 0 the default, style 1 text ("@"), for the code columns.
constexpr char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

size_t Utf16Length(const std::string& utf8) {
  size_t n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// A sheet's name as a workbook allows it: at most 31 characters, none of []:*?/\.
bool GoodSheetName(const std::string& name) {
  return !name.empty() && Utf16Length(name) <= 31 && name.find_first_of("[]:*?/\\") == std::string::npos &&
         name.front() != '\'' && name.back() != '\'';
}

class XlsxTableWriter : public TableWriter {
 public:
  XlsxTableWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding input)
      : out_(path, outputOptions.file), input_(input), textColumns_(outputOptions.textColumns) {
    if (path == "-") throw std::invalid_argument("an .xlsx workbook cannot be written to standard output");
    zip_ = std::make_unique<ZipWriter>(out_.TemporaryPath());
    const std::string name = GoodSheetName(outputOptions.sheetName) ? outputOptions.sheetName : "Sheet1";
    Entry("[Content_Types].xml", kContentTypes);
    Entry("_rels/.rels", kRootRels);
    Entry("xl/_rels/workbook.xml.rels", kWorkbookRels);
    Entry("xl/styles.xml", kStyles);
    Entry("xl/workbook.xml", std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + "\n" +
                                 R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                                 R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                                 R"(<sheets><sheet name=")" +
                                 EscapedXml(name) + R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip_->Begin("xl/worksheets/sheet1.xml");
    zip_->Write(std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") + "\n" +
                R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)");
  }

  void WriteRow(const TableRow& row, size_t width, const std::vector<std::string>& added) override {
    if (row_ >= kMaxSheetRows)
      throw StoreError(StoreErrorKind::TooLarge, out_.Path(), 0, 0,
                       "more rows than an .xlsx sheet holds (" + std::to_string(kMaxSheetRows) + ")");
    ++row_;
    line_ = "<row r=\"" + std::to_string(row_) + "\">";
    const size_t own = std::max(row.fields.size(), width);
    size_t col = 0;
    for (size_t i = 0; i < own; ++i, ++col) {
      if (i >= row.fields.size() || row.fields[i].empty()) continue;
      const bool text = std::find(textColumns_.begin(), textColumns_.end(), i) != textColumns_.end();
      if (row.IsNumeric(i) && IsSheetNumber(row.fields[i])) {
        line_ += "<c r=\"" + ColumnName(col) + std::to_string(row_) + "\"><v>" + row.fields[i] + "</v></c>";
        continue;
      }
      Put(col, input_ == TextEncoding::Cp932 ? Cp932ToUtf8(row.fields[i]) : row.fields[i], text);
    }
    for (size_t i = 0; i < added.size(); ++i, ++col)
      if (!added[i].empty()) Put(col, added[i], true);
    line_ += "</row>";
    zip_->Write(line_);
  }

  void Commit() override {
    zip_->Write("</sheetData></worksheet>");
    zip_->End();
    zip_->Close();
    out_.Commit();
  }

 private:
  void Entry(const std::string& name, const std::string& bytes) {
    zip_->Begin(name);
    zip_->Write(bytes);
    zip_->End();
  }
  void Put(size_t col, const std::string& utf8, bool text) {
    if (col >= kMaxSheetColumns)
      throw StoreError(StoreErrorKind::TooLarge, out_.Path(), 0, 0,
                       "row " + std::to_string(row_) + " has more fields than an .xlsx sheet has columns");
    if (Utf16Length(utf8) > kMaxCellChars)
      throw StoreError(StoreErrorKind::TooLarge, out_.Path(), 0, 0,
                       "a field of row " + std::to_string(row_) + " is longer than an .xlsx cell holds");
    line_ += "<c r=\"" + ColumnName(col) + std::to_string(row_) + "\"" + (text ? " s=\"1\"" : "") +
             " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + EscapedCellText(utf8) + "</t></is></c>";
  }

  SafeOutput out_;
  std::unique_ptr<ZipWriter> zip_;
  TextEncoding input_;
  std::vector<size_t> textColumns_;
  size_t row_ = 0;
  std::string line_;
};

}  // namespace

std::unique_ptr<TableWriter> CreateXlsxWriter(const OutputOptions& outputOptions, const std::string& path,
                                              TextEncoding inputEncoding) {
  if (!outputOptions.sourceWorkbook.empty()) {
    if (path == "-") throw std::invalid_argument("an .xlsx workbook cannot be written to standard output");
    return CreateXlsxEditor(outputOptions, path);
  }
  return std::make_unique<XlsxTableWriter>(outputOptions, path, inputEncoding);
}

}  // namespace brevanto::tables
