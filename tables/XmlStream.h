// An XML document parsed in pieces with expat, for the parts of a
// workbook: handlers get an element's local name ("x:row" -> "row"), and an
// exception thrown in a handler stops the parser and leaves Feed. A
// document type declaration is refused (no part of a workbook needs one,
// and entities are how XML bombs work).
#pragma once

#include <expat.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace brevanto::tables {

class XmlStream {
 public:
  using Start = std::function<void(const char* name, const XML_Char** attributes)>;
  using End = std::function<void(const char* name)>;
  using Text = std::function<void(const char* text, int length)>;

  XmlStream(Start start, End end, Text text);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Parses the next piece (`last` with the empty piece at the end).
  // Returns false when a handler suspended the parser (Suspend); Resume
  // then goes on with the rest of the piece. Throws TableError naming
  // `path`, `entry` and the line of the XML.
  bool Feed(std::string_view piece, bool last, const std::string& path, const std::string& entry);
  bool Resume(const std::string& path, const std::string& entry);
  // From a handler: stop after it, to be resumed.
  void Suspend() { XML_StopParser(parser_, XML_TRUE); }

  // From a handler: where the event's bytes begin in the document, and how
  // many they are (0 for the end of an element written "<x/>").
  uint64_t EventOffset() const { return static_cast<uint64_t>(XML_GetCurrentByteIndex(parser_)); }
  size_t EventLength() const { return static_cast<size_t>(XML_GetCurrentByteCount(parser_)); }

 private:
  bool Check(XML_Status status, const std::string& path, const std::string& entry);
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

// The attribute `name` of a start tag; nullptr when it has none.
const char* XmlAttribute(const XML_Char** attributes, const char* name);

}  // namespace brevanto::tables
