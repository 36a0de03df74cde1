// Parsing a workbook's XML with expat.
#include "tables/XmlStream.h"

#include <cstring>

#include "tables/TableError.h"

namespace brevanto::tables {

namespace {

const char* Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

}  // namespace

XmlStream::XmlStream(Start start, End end, Text text)
    : start_(std::move(start)), end_(std::move(end)), text_(std::move(text)) {
  parser_ = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser_, this);
  // An exception must not cross expat's C frames: it is kept, the parser
  // stopped, and the exception thrown again once XML_Parse has returned.
  XML_SetElementHandler(
      parser_,
      [](void* u, const XML_Char* n, const XML_Char** a) {
        auto* x = static_cast<XmlStream*>(u);
        x->Guard([&] { x->start_(Local(n), a); });
      },
      [](void* u, const XML_Char* n) {
        auto* x = static_cast<XmlStream*>(u);
        x->Guard([&] { x->end_(Local(n)); });
      });
  XML_SetCharacterDataHandler(parser_, [](void* u, const XML_Char* s, int len) {
    auto* x = static_cast<XmlStream*>(u);
    x->Guard([&] { x->text_(s, len); });
  });
  XML_SetStartDoctypeDeclHandler(parser_, [](void* u, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    XML_StopParser(static_cast<XmlStream*>(u)->parser_, XML_FALSE);
  });
}

XmlStream::~XmlStream() { XML_ParserFree(parser_); }

bool XmlStream::Check(XML_Status status, const std::string& path, const std::string& entry) {
  if (failure_) std::rethrow_exception(failure_);
  if (status == XML_STATUS_SUSPENDED) return false;
  if (status == XML_STATUS_ERROR || XML_GetErrorCode(parser_) == XML_ERROR_ABORTED)
    throw TableError(path, 0,
                     entry + " is broken XML at its line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + " (" +
                         XML_ErrorString(XML_GetErrorCode(parser_)) + ")");
  return true;
}

bool XmlStream::Feed(std::string_view piece, bool last, const std::string& path, const std::string& entry) {
  return Check(XML_Parse(parser_, piece.data(), static_cast<int>(piece.size()), last), path, entry);
}

bool XmlStream::Resume(const std::string& path, const std::string& entry) {
  return Check(XML_ResumeParser(parser_), path, entry);
}

const char* XmlAttribute(const XML_Char** attrs, const char* name) {
  for (size_t i = 0; attrs[i]; i += 2)
    if (std::strcmp(attrs[i], name) == 0) return attrs[i + 1];
  return nullptr;
}

}  // namespace brevanto::tables
