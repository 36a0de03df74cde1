// Writing comma- and tab-separated text.
#include <string_view>

#include "lists/SafeOutput.h"
#include "lists/TableWriter.h"
#include "lists/XlsxWriter.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

class TextTableWriter : public TableWriter {
 public:
  TextTableWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding input)
      : out_(path, outputOptions.file),
        separator_(outputOptions.separator),
        encoding_(outputOptions.encoding),
        input_(input) {
    if (encoding_ != TextEncoding::Cp932) out_.Write("\xEF\xBB\xBF");
  }

  void WriteRow(const TableRow& row, size_t width, const std::vector<std::string>& added) override {
    line_.clear();
    const size_t own = row.fields.size() > width ? row.fields.size() : width;
    for (size_t i = 0; i < own; ++i) {
      if (i) line_ += separator_;
      if (i < row.fields.size()) Put(row.fields[i], input_);
    }
    for (const auto& a : added) {
      if (own || &a != &added.front()) line_ += separator_;
      Put(a, TextEncoding::Utf8);
    }
    line_ += "\r\n";
    out_.Write(line_);
  }

  void Commit() override { out_.Commit(); }

 private:
  void Put(const std::string& field, TextEncoding from) {
    const bool cp932Out = encoding_ == TextEncoding::Cp932;
    std::string_view bytes = field;
    if (cp932Out != (from == TextEncoding::Cp932)) {
      if (cp932Out) {
        converted_.clear();
        if (Utf8ToCp932Exact(field, converted_) != std::string_view::npos) throw NeedsUnicode();
      } else {
        converted_ = Cp932ToUtf8(field);
      }
      bytes = converted_;
    }
    // Bytes below 0x40 never trail a CP932 character, so these tests hold
    // for both encodings.
    bool quote = false;
    for (const char c : bytes) quote = quote || c == separator_ || c == '"' || c == '\r' || c == '\n';
    if (!quote) {
      line_.append(bytes);
      return;
    }
    line_ += '"';
    for (const char c : bytes) {
      if (c == '"') line_ += '"';
      line_ += c;
    }
    line_ += '"';
  }

  SafeOutput out_;
  char separator_;
  TextEncoding encoding_;
  TextEncoding input_;
  std::string line_;
  std::string converted_;
};

}  // namespace

std::unique_ptr<TableWriter> CreateWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding inputEncoding) {
  if (outputOptions.xlsx) return CreateXlsxWriter(outputOptions, path, inputEncoding);
  return std::make_unique<TextTableWriter>(outputOptions, path, inputEncoding);
}

}  // namespace brevanto::lists
