// The streamed copy of one XML part with an editor's changes.
#include "tables/XmlPartEditor.h"

#include <utility>

namespace brevanto::tables {

XmlPartEditor::XmlPartEditor(ZipReader& reader, ZipWriter& writer, XmlStream::Start start, XmlStream::End end)
    : reader_(reader), writer_(writer), xml_(std::move(start), std::move(end), [](const char*, int) {}) {}

void XmlPartEditor::Open(const std::string& entry) {
  entry_ = entry;
  reader_.Open(entry_, EntryUse::Stream);
  writer_.Begin(entry_);
}

void XmlPartEditor::Pump(const std::function<bool()>& mayResume) {
  while (!ended_) {
    bool done;
    if (suspended_) {
      if (!mayResume()) return;
      suspended_ = false;
      done = xml_.Resume(reader_.Path(), entry_);
    } else {
      const std::string_view piece = reader_.Read();
      pending_.append(piece);
      last_ = piece.empty();
      done = xml_.Feed(piece, last_, reader_.Path(), entry_);
    }
    // What went out is dropped now and then, not at every piece.
    if (emitted_ - base_ > (1u << 20)) {
      pending_.erase(0, emitted_ - base_);
      base_ = emitted_;
    }
    if (!done) {
      suspended_ = true;
      continue;
    }
    if (last_) {
      ended_ = true;
      reader_.Close();
    }
  }
}

void XmlPartEditor::Finish() {
  Emit(base_ + pending_.size());
  writer_.End();
}

std::string_view XmlPartEditor::Bytes(uint64_t offset, size_t length) const {
  return std::string_view(pending_).substr(offset - base_, length);
}

void XmlPartEditor::Emit(uint64_t offset) {
  if (offset <= emitted_) return;
  writer_.Write(std::string_view(pending_).substr(emitted_ - base_, offset - emitted_));
  emitted_ = offset;
}

void XmlPartEditor::Insert(std::string_view bytes) { writer_.Write(bytes); }

void XmlPartEditor::Replace(uint64_t offset, uint64_t length, std::string_view bytes) {
  Emit(offset);
  writer_.Write(bytes);
  emitted_ = offset + length;
}

}  // namespace brevanto::tables
