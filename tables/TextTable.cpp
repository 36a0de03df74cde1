// Reading comma- and tab-separated tables.
#include "tables/TextTable.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "tables/TableError.h"
#include "text/Cp932.h"

namespace brevanto::tables {

namespace {

// What a NUL byte says about a file: text saved as UTF-16 without its
// byte-order mark puts one beside every ASCII character (on even bytes
// for big-endian, odd for little-endian), which a binary file does not.
std::string NulByteText(std::string_view piece) {
  const size_t n = std::min<size_t>(piece.size() & ~size_t{1}, 512);
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < n; ++i)
    if (piece[i] == '\0') ++(i % 2 == 0 ? even : odd);
  const size_t pairs = n / 2;
  if (pairs >= 2 && (even * 4 >= pairs * 3) != (odd * 4 >= pairs * 3))
    return "NUL bytes beside every other character: UTF-16 text saved without its byte-order mark; save it as "
           "UTF-8, or as Unicode text (UTF-16 with its mark)";
  return "a NUL byte: this is a binary file, not a text table";
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What one record may take, whatever the file says: a sheet's row holds at
// most 16,384 cells, and no list's row comes near a mebibyte. A quote left
// open or a file that is no table meets these long before memory runs out.
constexpr size_t kMostFields = 16384;
constexpr size_t kMostRecordBytes = 1 << 20;

// Walks bytes as UTF-8, across the pieces a source is read in, counting
// the well-formed characters beyond ASCII and the bytes that are no part of
// one, with the lines those lie on.
class Utf8Census {
 public:
  void Take(std::string_view piece) {
    for (const char ch : piece) {
      const auto b = static_cast<unsigned char>(ch);
      if (need_ > 0) {
        if (b >= low_ && b <= high_) {
          low_ = 0x80, high_ = 0xBF;
          if (--need_ == 0) ++good;
          continue;
        }
        need_ = 0;  // broken off: that is a fault, and `b` starts afresh
        Bad();
      }
      if (b < 0x80) {
        if (b == '\n' ? !cr_ : b == '\r') ++line_;
        cr_ = b == '\r';
        continue;
      }
      cr_ = false;
      low_ = 0x80, high_ = 0xBF;
      if (b >= 0xC2 && b <= 0xDF) need_ = 1;
      else if (b >= 0xE0 && b <= 0xEF) need_ = 2, low_ = b == 0xE0 ? 0xA0 : 0x80, high_ = b == 0xED ? 0x9F : 0xBF;
      else if (b >= 0xF0 && b <= 0xF4) need_ = 3, low_ = b == 0xF0 ? 0x90 : 0x80, high_ = b == 0xF4 ? 0x8F : 0xBF;
      else Bad();
    }
  }
  void End() {
    if (need_ > 0) Bad();
    need_ = 0;
  }

  uint64_t good = 0;  // characters of two to four bytes
  uint64_t bad = 0;   // faults
  size_t firstBadLine = 0;
  size_t badLines = 0;

 private:
  void Bad() {
    ++bad;
    if (badLines == 0) firstBadLine = line_;
    if (line_ != lastBadLine_) ++badLines, lastBadLine_ = line_;
  }
  int need_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  size_t line_ = 1, lastBadLine_ = 0;
  bool cr_ = false;
};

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
    recordStart_ = source_.Consumed() - (piece_.size() - at_) - 1;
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
        if (row.fields.size() >= kMostFields)
          throw TableError(
              source_.Name(), row.line,
              "more than " + std::to_string(kMostFields) + " fields in one record (more than a sheet has columns)");
      } else {
        field += static_cast<char>(c);
        TakePlain(field);
      }
      CheckRecordBytes(row.line);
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
        throw TableError(
            source_.Name(), opened,
            "a quoted field opened here is never closed (the record began on line " + std::to_string(startLine) + ")");
      if (c == '"') {
        if (Look() != '"') return;
        Get();
      } else if (c == '\n' || (c == '\r' && Look() != '\n')) {
        ++line_;
      }
      field += static_cast<char>(c);
      if (field.size() % 4096 == 0) CheckRecordBytes(startLine);
    }
  }

  // A record is bounded, however long the file makes it.
  void CheckRecordBytes(size_t startLine) {
    if (source_.Consumed() - (piece_.size() - at_) - recordStart_ > kMostRecordBytes)
      throw TableError(source_.Name(), startLine,
                       "a record longer than " + std::to_string(kMostRecordBytes >> 20) +
                           " MiB (a quote left open, or not a table)");
  }

  int Get() {
    if (at_ == piece_.size() && !Fill()) return -1;
    const char c = piece_[at_++];
    if (c == '\0') throw TableError(source_.Name(), line_, NulByteText(piece_));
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
  uint64_t recordStart_ = 0;  // where the record being read began, in the source
};

}  // namespace

TextEncoding DetectEncoding(ByteSource& source) {
  Utf8Census census;
  bool bom = false, first = true;
  for (std::string_view piece = source.Read(); !piece.empty(); piece = source.Read()) {
    if (first) {
      first = false;
      bom = piece.substr(0, kBom.size()) == kBom;
    }
    census.Take(piece);
  }
  census.End();
  source.Rewind();
  if (census.bad == 0) return bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
  // A file that is mostly UTF-8 is UTF-8 with a fault, not CP932: read as
  // CP932 every one of its other lines would come out garbled. The person
  // is told where, rather than the file being read otherwise.
  if (bom || census.good > census.bad)
    throw TableError(source.Name(), census.firstBadLine,
                     "bytes that are not UTF-8, in a file that is otherwise UTF-8 (" + std::to_string(census.badLines) +
                         (census.badLines == 1 ? " line" : " lines") +
                         " in all); save the list again as UTF-8 or as Shift_JIS (CP932) and fill it again");
  return TextEncoding::Cp932;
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
  const TextEncoding encoding = source.Utf16()
                                    ? (source.Utf16BigEndian() ? TextEncoding::Utf16Be : TextEncoding::Utf16Le)
                                    : DetectEncoding(source);
  return std::make_unique<TextTableReader>(std::move(source), separator, encoding);
}

}  // namespace brevanto::tables
