// Reading comma- and tab-separated tables.
#include "lists/TextTable.h"

#include <utility>

#include "lists/TableError.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The length of the end of `piece` that may be an unfinished UTF-8
// character, to be checked with the next piece.
size_t UnfinishedTail(std::string_view piece) {
  for (size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto c = static_cast<unsigned char>(piece[piece.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    if (c < 0x80) return 0;
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return need > back ? back : 0;
  }
  return 0;
}

class TextTableReader : public TableReader {
 public:
  TextTableReader(ByteSource source, char separator, TextEncoding encoding)
      : source_(std::move(source)), separator_(separator), encoding_(encoding) {}

  TextEncoding Encoding() const override { return encoding_; }
  const std::string& Name() const override { return source_.Name(); }
  double Progress() const override {
    return source_.Size() ? static_cast<double>(source_.Consumed()) / static_cast<double>(source_.Size()) : 1.0;
  }

 protected:
  bool ReadRow(TableRow& row) override {
    row.fields.clear();
    row.numeric.clear();
    int c = Get();
    if (c < 0) return false;
    row.line = line_;
    std::string field;
    for (;;) {
      if (c == '"' && field.empty()) {
        ReadQuoted(field, row.line);
        c = Get();
        // Text after the closing quote belongs to the field, as
        // spreadsheet programs read it.
        while (c >= 0 && c != separator_ && c != '\r' && c != '\n') {
          field += static_cast<char>(c);
          c = Get();
        }
      }
      if (c < 0 || c == '\r' || c == '\n') {
        row.fields.push_back(std::move(field));
        if (c == '\r' && Look() == '\n') Get();
        if (c >= 0) ++line_;
        return true;
      }
      if (c == separator_) {
        row.fields.push_back(std::move(field));
        field.clear();
      } else {
        field += static_cast<char>(c);
        TakePlain(field);
      }
      c = Get();
    }
  }

 private:
  // Takes the bytes up to the next one that means something (separator,
  // quote, line end, NUL) at once: most of a table is plain text.
  void TakePlain(std::string& field) {
    const size_t from = at_;
    size_t i = at_;
    while (i < piece_.size()) {
      const char b = piece_[i];
      if (b == separator_ || b == '\r' || b == '\n' || b == '"' || b == '\0') break;
      ++i;
    }
    field.append(piece_.data() + from, i - from);
    at_ = i;
  }

  // The rest of a quoted field after its opening quote.
  void ReadQuoted(std::string& field, size_t startLine) {
    const size_t opened = line_;
    for (;;) {
      const int c = Get();
      if (c < 0)
        throw TableError(source_.Name(), opened,
                         "a quoted field opened here is never closed (the record began on line " +
                             std::to_string(startLine) + ")");
      if (c == '"') {
        if (Look() != '"') return;
        Get();
      } else if (c == '\n' || (c == '\r' && Look() != '\n')) {
        ++line_;
      }
      field += static_cast<char>(c);
    }
  }

  int Get() {
    if (at_ == piece_.size() && !Fill()) return -1;
    const char c = piece_[at_++];
    if (c == '\0') throw TableError(source_.Name(), line_, "a NUL byte: this is a binary file, not a text table");
    return static_cast<unsigned char>(c);
  }
  int Look() {
    if (at_ == piece_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(piece_[at_]);
  }
  bool Fill() {
    piece_ = source_.Read();
    at_ = 0;
    if (first_) {
      first_ = false;
      if (piece_.substr(0, kBom.size()) == kBom) at_ = kBom.size();
      if (at_ == piece_.size()) return Fill();
    }
    return at_ < piece_.size();
  }

  ByteSource source_;
  char separator_;
  TextEncoding encoding_;
  std::string_view piece_;
  size_t at_ = 0;
  size_t line_ = 1;
  bool first_ = true;
};

}  // namespace

TextEncoding DetectEncoding(ByteSource& source) {
  std::string carried;
  bool first = true;
  bool utf8 = true;
  for (std::string_view piece = source.Read(); !piece.empty(); piece = source.Read()) {
    if (first) {
      first = false;
      if (piece.substr(0, kBom.size()) == kBom) {
        source.Rewind();
        return TextEncoding::Utf8Bom;
      }
    }
    std::string joined = carried;
    joined.append(piece);
    const size_t tail = UnfinishedTail(joined);
    if (!IsUtf8(std::string_view(joined).substr(0, joined.size() - tail))) {
      utf8 = false;
      break;
    }
    carried = joined.substr(joined.size() - tail);
  }
  source.Rewind();
  return utf8 && carried.empty() ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

char GuessSeparator(std::string_view bytes) {
  size_t tabs = 0, commas = 0;
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') break;
    tabs += c == '\t';
    commas += c == ',';
  }
  return tabs > commas ? '\t' : ',';
}

std::unique_ptr<TableReader> ReadTextTable(ByteSource source, char separator) {
  const TextEncoding encoding = source.Utf16() ? (source.Utf16BigEndian() ? TextEncoding::Utf16Be : TextEncoding::Utf16Le)
                                               : DetectEncoding(source);
  return std::make_unique<TextTableReader>(std::move(source), separator, encoding);
}

}  // namespace brevanto::lists
