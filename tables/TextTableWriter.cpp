// Writing comma- and tab-separated text.
#include <string_view>

#include <stdexcept>

#include "tables/OdsTable.h"
#include "tables/SafeOutput.h"
#include "tables/TableWriter.h"
#include "tables/XlsxWriter.h"
#include "text/Cp932.h"

namespace brevanto::tables {

namespace {

// UTF-8 text (well-formed: the fields were read as such) as UTF-16.
std::string Utf16Of(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto unit = [&](unsigned u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unsigned u = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (u >= 0x10000) {
      unit(0xD800 + ((u - 0x10000) >> 10));
      unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      unit(u);
    }
  }
  return out;
}

class TextTableWriter : public TableWriter {
 public:
  TextTableWriter(const OutputOptions& outputOptions, const std::string& path, TextEncoding input)
      : out_(path, outputOptions.file), separator_(outputOptions.separator), encoding_(outputOptions.encoding), input_(input) {
    if (encoding_ == TextEncoding::Utf16Le) out_.Write("\xFF\xFE");
    else if (encoding_ == TextEncoding::Utf16Be) out_.Write("\xFE\xFF");
    else if (encoding_ != TextEncoding::Cp932) out_.Write("\xEF\xBB\xBF");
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
    if (IsUtf16Encoding(encoding_)) {
      out_.Write(Utf16Of(line_, encoding_ == TextEncoding::Utf16Be));
      return;
    }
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
  if (outputOptions.ods) {
    if (outputOptions.sourceWorkbook.empty())
      throw std::invalid_argument("an .ods document is written only by filling one (write xlsx, csv or tsv)");
    return CreateOdsEditor(outputOptions, path);
  }
  return std::make_unique<TextTableWriter>(outputOptions, path, inputEncoding);
}

}  // namespace brevanto::tables
