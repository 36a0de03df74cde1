// The .xlsx reader: the workbook's parts (workbook.xml, its relations, the
// shared strings) are small enough to read whole; the sheet is parsed as it
// is inflated.
#include "lists/XlsxReader.h"

#include <expat.h>
#include <minizip/unzip.h>

#include <cstring>
#include <deque>
#include <exception>
#include <functional>

#include "files/StoreError.h"
#include "lists/TableError.h"
#include "postal/import/ImportSource.h"

namespace brevanto::lists {

namespace {

constexpr size_t kPiece = 64 * 1024;
// A sheet may be long; rows between two filled ones are empty rows, but a
// jump past this many is a broken sheet rather than a list.
constexpr size_t kMaxRowGap = 100000;
constexpr size_t kMaxColumns = 16384;

struct UnzCloser {
  void operator()(void* z) const { unzClose(z); }
};
using Archive = std::unique_ptr<void, UnzCloser>;

// The column number (from 0) of a cell reference such as "AB12"; -1 when none.
long ColumnOf(const char* ref) {
  long col = 0;
  bool any = false;
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref) {
    col = col * 26 + (*ref - 'A' + 1);
    any = true;
    if (col > static_cast<long>(kMaxColumns)) return -1;
  }
  return any ? col - 1 : -1;
}

const char* Attribute(const XML_Char** attrs, const char* name) {
  for (size_t i = 0; attrs[i]; i += 2)
    if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
  return nullptr;
}

// The local part of a qualified name ("x:row" -> "row").
const char* Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Cell text escapes the characters XML cannot carry (a CR, control
// characters) as "_xHHHH_", and a literal "_x" as "_x005F_x".
std::string Unescaped(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "_x") == 0 && i + 6 < text.size() && hex(text[i + 2]) && hex(text[i + 3]) &&
        hex(text[i + 4]) && hex(text[i + 5]) && text[i + 6] == '_') {
      const unsigned u = static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
      if (u < 0x80) {
        out += static_cast<char>(u);
      } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
      }
      i += 6;
      continue;
    }
    out += text[i];
  }
  return out;
}

class Workbook {
 public:
  explicit Workbook(const std::string& path) : path_(path) {
    archive_.reset(unzOpen64(path.c_str()));
    if (!archive_) throw TableError(path, 0, "not an .xlsx workbook (the zip archive cannot be read)");
  }

  bool Has(const std::string& entry) { return unzLocateFile(archive_.get(), entry.c_str(), 0) == UNZ_OK; }

  // Opens `entry` and checks what it claims against the limits.
  void Open(const std::string& entry) {
    if (unzLocateFile(archive_.get(), entry.c_str(), 0) != UNZ_OK)
      throw TableError(path_, 0, "not an .xlsx workbook (no " + entry + ")");
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw TableError(path_, 0, "the workbook's archive is damaged");
    if (info.uncompressed_size > kMaxZipEntryBytes)
      throw TableError(path_, 0, entry + " would expand to " + std::to_string(info.uncompressed_size) +
                                     " bytes, more than the " + std::to_string(kMaxZipEntryBytes >> 20) +
                                     " MiB this program reads");
    if (info.uncompressed_size > kMaxZipExpansion * std::max<ZPOS64_T>(info.compressed_size, 1))
      throw TableError(path_, 0, entry + " would expand more than " + std::to_string(kMaxZipExpansion) +
                                     " times its size (a zip bomb?)");
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
      throw TableError(path_, 0, entry + " uses a compression this program does not know");
    if (unzOpenCurrentFile(archive_.get()) != UNZ_OK) throw TableError(path_, 0, "the workbook's archive is damaged");
    left_ = info.uncompressed_size;
    size_ = info.uncompressed_size;
  }

  // The next piece of the open entry; empty at its end. Reading stops at
  // the size the entry claims, so that the claim binds.
  std::string_view Read() {
    buffer_.resize(kPiece);
    const int n = unzReadCurrentFile(archive_.get(), buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (n < 0) throw TableError(path_, 0, "the workbook's archive is damaged (minizip error " + std::to_string(n) + ")");
    if (static_cast<ZPOS64_T>(n) > left_) throw TableError(path_, 0, "an entry of the workbook is longer than it says");
    left_ -= static_cast<ZPOS64_T>(n);
    return std::string_view(buffer_.data(), static_cast<size_t>(n));
  }
  void Close() {
    if (unzCloseCurrentFile(archive_.get()) != UNZ_OK) throw TableError(path_, 0, "the workbook's archive is damaged (CRC)");
  }
  double Progress() const { return size_ ? 1.0 - static_cast<double>(left_) / static_cast<double>(size_) : 1.0; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  Archive archive_;
  std::string buffer_;
  ZPOS64_T left_ = 0, size_ = 0;
};

// An expat parser that refuses a document type declaration (no entity of
// a workbook needs one, and entities are how XML bombs work).
class Xml {
 public:
  using Start = std::function<void(const char*, const XML_Char**)>;
  using End = std::function<void(const char*)>;
  using Text = std::function<void(const char*, int)>;

  Xml(Start start, End end, Text text) : start_(std::move(start)), end_(std::move(end)), text_(std::move(text)) {
    parser_ = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser_, this);
    // An exception must not cross expat's C frames: it is kept, the parser
    // stopped, and the exception thrown again once XML_Parse has returned.
    XML_SetElementHandler(
        parser_,
        [](void* u, const XML_Char* n, const XML_Char** a) {
          auto* x = static_cast<Xml*>(u);
          x->Guard([&] { x->start_(Local(n), a); });
        },
        [](void* u, const XML_Char* n) {
          auto* x = static_cast<Xml*>(u);
          x->Guard([&] { x->end_(Local(n)); });
        });
    XML_SetCharacterDataHandler(parser_, [](void* u, const XML_Char* s, int len) {
      auto* x = static_cast<Xml*>(u);
      x->Guard([&] { x->text_(s, len); });
    });
    XML_SetStartDoctypeDeclHandler(parser_, [](void* u, const XML_Char*, const XML_Char*, const XML_Char*, int) {
      XML_StopParser(static_cast<Xml*>(u)->parser_, XML_FALSE);
    });
  }
  ~Xml() { XML_ParserFree(parser_); }
  Xml(const Xml&) = delete;
  Xml& operator=(const Xml&) = delete;

  // Throws TableError naming `entry` and the line of the XML.
  void Feed(std::string_view piece, bool last, const std::string& path, const std::string& entry) {
    const XML_Status status = XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), last);
    if (failure_) std::rethrow_exception(failure_);
    if (status == XML_STATUS_ERROR || XML_GetErrorCode(parser_) == XML_ERROR_ABORTED)
      throw TableError(path, 0,
                       entry + " is broken XML at its line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                           " (" + XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
  }

 private:
  template <typename F>
  void Guard(F&& f) {
    if (failure_) return;
    try {
      f();
    } catch (...) {
      failure_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  XML_Parser parser_;
  std::exception_ptr failure_;
  Start start_;
  End end_;
  Text text_;
};

void ParseWhole(Workbook& book, const std::string& entry, Xml& xml) {
  book.Open(entry);
  for (std::string_view piece = book.Read();; piece = book.Read()) {
    xml.Feed(piece, piece.empty(), book.Path(), entry);
    if (piece.empty()) break;
  }
  book.Close();
}

struct SheetRef {
  std::string name, entry;
};

std::vector<SheetRef> Sheets(Workbook& book) {
  std::vector<std::pair<std::string, std::string>> named;  // name, relation id
  Xml workbook(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "sheet") != 0) return;
        const char* name = Attribute(a, "name");
        const char* id = Attribute(a, "r:id");
        if (name && id) named.emplace_back(name, id);
      },
      [](const char*) {}, [](const char*, int) {});
  ParseWhole(book, "xl/workbook.xml", workbook);
  std::vector<std::pair<std::string, std::string>> targets;  // id, target
  Xml rels(
      [&](const char* el, const XML_Char** a) {
        if (std::strcmp(el, "Relationship") != 0) return;
        const char* id = Attribute(a, "Id");
        const char* target = Attribute(a, "Target");
        if (id && target) targets.emplace_back(id, target);
      },
      [](const char*) {}, [](const char*, int) {});
  ParseWhole(book, "xl/_rels/workbook.xml.rels", rels);
  std::vector<SheetRef> sheets;
  for (const auto& [name, id] : named)
    for (const auto& [rid, target] : targets)
      if (rid == id) {
        // Targets are relative to xl/, or absolute from the archive's root.
        sheets.push_back({name, target[0] == '/' ? target.substr(1) : "xl/" + target});
        break;
      }
  return sheets;
}

std::vector<std::string> SharedStrings(Workbook& book) {
  std::vector<std::string> strings;
  if (!book.Has("xl/sharedStrings.xml")) return strings;
  std::string current;
  bool inText = false;
  int phonetic = 0;  // inside <rPh>: the reading a Japanese spreadsheet keeps, not the value
  Xml xml(
      [&](const char* el, const XML_Char**) {
        if (std::strcmp(el, "si") == 0) current.clear();
        else if (std::strcmp(el, "rPh") == 0) ++phonetic;
        else if (std::strcmp(el, "t") == 0) inText = phonetic == 0;
      },
      [&](const char* el) {
        if (std::strcmp(el, "si") == 0) strings.push_back(Unescaped(current));
        else if (std::strcmp(el, "rPh") == 0) --phonetic;
        else if (std::strcmp(el, "t") == 0) inText = false;
      },
      [&](const char* s, int len) {
        if (inText) current.append(s, static_cast<size_t>(len));
      });
  ParseWhole(book, "xl/sharedStrings.xml", xml);
  return strings;
}

class XlsxTableReader : public TableReader {
 public:
  XlsxTableReader(std::unique_ptr<Workbook> book, std::string entry, std::vector<std::string> strings)
      : book_(std::move(book)),
        entry_(std::move(entry)),
        strings_(std::move(strings)),
        xml_([this](const char* el, const XML_Char** a) { Start(el, a); }, [this](const char* el) { End(el); },
             [this](const char* s, int len) {
               if (inValue_) value_.append(s, static_cast<size_t>(len));
             }) {
    book_->Open(entry_);
  }

  TextEncoding Encoding() const override { return TextEncoding::Utf8; }
  bool RowsHaveOneWidth() const override { return false; }
  const std::string& Name() const override { return book_->Path(); }
  double Progress() const override { return book_->Progress(); }

 protected:
  bool ReadRow(TableRow& row) override {
    while (ready_.empty() && !ended_) {
      const std::string_view piece = book_->Read();
      xml_.Feed(piece, piece.empty(), book_->Path(), entry_);
      if (piece.empty()) {
        ended_ = true;
        book_->Close();
      }
    }
    if (ready_.empty()) return false;
    row = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }

 private:
  void Start(const char* el, const XML_Char** a) {
    if (std::strcmp(el, "row") == 0) {
      const char* r = Attribute(a, "r");
      size_t number = r ? std::strtoul(r, nullptr, 10) : lastRow_ + 1;
      if (number <= lastRow_ || number - lastRow_ > kMaxRowGap)
        throw TableError(book_->Path(), 0, entry_ + ": row " + std::to_string(number) + " out of order");
      // Rows a sheet leaves out are empty rows of the table.
      for (size_t gap = lastRow_ + 1; gap < number; ++gap) {
        TableRow empty;
        empty.line = gap;
        ready_.push_back(std::move(empty));
      }
      lastRow_ = number;
      row_ = TableRow();
      row_.line = number;
      inRow_ = true;
    } else if (std::strcmp(el, "c") == 0 && inRow_) {
      const char* ref = Attribute(a, "r");
      const long col = ref ? ColumnOf(ref) : static_cast<long>(row_.fields.size());
      if (col < 0 || static_cast<size_t>(col) < row_.fields.size())
        throw TableError(book_->Path(), 0, entry_ + ": a cell out of place in row " + std::to_string(row_.line));
      column_ = static_cast<size_t>(col);
      const char* t = Attribute(a, "t");
      type_ = t ? t : "n";
      value_.clear();
    } else if (std::strcmp(el, "v") == 0 || (std::strcmp(el, "t") == 0 && type_ == "inlineStr" && phonetic_ == 0)) {
      inValue_ = true;
    } else if (std::strcmp(el, "rPh") == 0) {
      ++phonetic_;
    }
  }

  void End(const char* el) {
    if (std::strcmp(el, "v") == 0 || std::strcmp(el, "t") == 0) {
      inValue_ = false;
    } else if (std::strcmp(el, "rPh") == 0) {
      --phonetic_;
    } else if (std::strcmp(el, "c") == 0 && inRow_) {
      std::string text;
      bool number = false;
      if (type_ == "s") {
        const size_t i = std::strtoul(value_.c_str(), nullptr, 10);
        if (value_.empty() || i >= strings_.size())
          throw TableError(book_->Path(), 0, entry_ + ": row " + std::to_string(row_.line) + " names a string the workbook does not hold");
        text = strings_[i];
      } else if (type_ == "b") {
        text = value_ == "1" ? "TRUE" : "FALSE";
      } else {
        number = type_ == "n" && !value_.empty();
        text = number ? value_ : Unescaped(value_);
      }
      row_.fields.resize(column_ + 1);
      row_.numeric.resize(column_ + 1);
      row_.fields[column_] = std::move(text);
      row_.numeric[column_] = number;
    } else if (std::strcmp(el, "row") == 0 && inRow_) {
      inRow_ = false;
      ready_.push_back(std::move(row_));
    }
  }

  std::unique_ptr<Workbook> book_;
  std::string entry_;
  std::vector<std::string> strings_;
  Xml xml_;
  std::deque<TableRow> ready_;
  TableRow row_;
  size_t lastRow_ = 0;
  size_t column_ = 0;
  std::string type_;
  std::string value_;
  bool inRow_ = false, inValue_ = false, ended_ = false;
  int phonetic_ = 0;
};

}  // namespace

bool StartsLikeZip(const std::string& b) { return b.size() >= 4 && b.compare(0, 4, "PK\x03\x04") == 0; }

std::vector<std::string> XlsxSheetNames(const std::string& path) {
  Workbook book(path);
  std::vector<std::string> names;
  for (const auto& s : Sheets(book)) names.push_back(s.name);
  return names;
}

std::unique_ptr<TableReader> ReadXlsxTable(const std::string& path, const std::string& sheet) {
  auto book = std::make_unique<Workbook>(path);
  const std::vector<SheetRef> sheets = Sheets(*book);
  if (sheets.empty()) throw TableError(path, 0, "the workbook has no sheet");
  const SheetRef* chosen = sheet.empty() ? &sheets[0] : nullptr;
  std::string names;
  for (const auto& s : sheets) {
    if (!chosen && s.name == sheet) chosen = &s;
    names += (names.empty() ? "" : ", ") + s.name;
  }
  if (!chosen) throw TableError(path, 0, "no sheet named \"" + sheet + "\" (the workbook has: " + names + ")");
  std::vector<std::string> strings = SharedStrings(*book);
  return std::make_unique<XlsxTableReader>(std::move(book), chosen->entry, std::move(strings));
}

}  // namespace brevanto::lists
