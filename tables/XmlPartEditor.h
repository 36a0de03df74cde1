// One XML part of a zip archive (a workbook's sheet, a document's
// content.xml) copied to a new archive with an editor's insertions and
// replacements: the original bytes go out unchanged up to each place that
// changes, so that what is held is only the bytes not yet written (about a
// row), whatever the part's size. The places are found by the handlers of
// its parse (Pump), or are known beforehand (CopyTo, Hold).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tables/XmlStream.h"
#include "tables/ZipArchive.h"

namespace brevanto::tables {

class XmlPartEditor {
 public:
  // A part of `reader` is parsed with the handlers and copied to the
  // same entry of `writer`; both must outlive the editor.
  XmlPartEditor(ZipReader& reader, ZipWriter& writer, XmlStream::Start start, XmlStream::End end);

  // Opens the part `entry` and its copy.
  void Open(const std::string& entry);
  // Parses on until the part ends, or until a handler has suspended the
  // parser and `mayResume` says it must wait. Throws TableError.
  void Pump(const std::function<bool()>& mayResume);
  // The rest of the part goes out and its copy ends.
  void Finish();

  // Without a parse: the part's bytes up to `offset` go out.
  void CopyTo(uint64_t offset);
  // Without a parse: the part's bytes up to `end` are read, for Bytes.
  void Hold(uint64_t end);

  // For the handlers: where the event's bytes begin in the part and how
  // many they are (0 for the end of an element written "<x/>"), and the
  // parser stopped after the handler.
  uint64_t EventOffset() const { return xml_.EventOffset(); }
  size_t EventLength() const { return xml_.EventLength(); }
  void Suspend() { xml_.Suspend(); }
  // Bytes of the part not yet written.
  std::string_view Bytes(uint64_t offset, size_t length) const;
  // The part's bytes up to `offset` go out (nothing when they are out).
  void Emit(uint64_t offset);
  // `bytes` go out after what went out.
  void Insert(std::string_view bytes);
  // The part's bytes up to `offset` go out, then `bytes` in place of the
  // `length` bytes from there.
  void Replace(uint64_t offset, uint64_t length, std::string_view bytes);

 private:
  bool ReadPiece();
  void Compact();

  ZipReader& reader_;
  ZipWriter& writer_;
  std::string entry_;
  XmlStream xml_;
  std::string pending_;  // the part's bytes from base_ on
  uint64_t base_ = 0, emitted_ = 0;
  bool suspended_ = false, last_ = false, ended_ = false;
};

}  // namespace brevanto::tables
