// The streamed copy of one XML part with an editor's changes.
#include "tables/XmlPartEditor.h"

#include <algorithm>
#include <limits>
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
    Compact();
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
  CopyTo(std::numeric_limits<uint64_t>::max());
  writer_.End();
}

void XmlPartEditor::CopyTo(uint64_t offset) {
  for (;;) {
    Emit(std::min(offset, base_ + pending_.size()));
    Compact();
    if (emitted_ >= offset || !ReadPiece()) return;
  }
}

void XmlPartEditor::Hold(uint64_t end) {
  while (base_ + pending_.size() < end && ReadPiece()) {
  }
}

bool XmlPartEditor::ReadPiece() {
  if (ended_) return false;
  const std::string_view piece = reader_.Read();
  if (piece.empty()) {
    ended_ = true;
    reader_.Close();
    return false;
  }
  pending_.append(piece);
  return true;
}

// What went out is dropped now and then, not at every piece.
void XmlPartEditor::Compact() {
  if (emitted_ - base_ > (1u << 20)) {
    pending_.erase(0, emitted_ - base_);
    base_ = emitted_;
  }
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
