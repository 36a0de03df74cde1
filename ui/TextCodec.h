// CP932 bytes <-> QString, at the edges where a person sees text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/Cp932.h"

namespace brevanto::ui {

inline QString FromCp932(std::string_view bytes) {
  const std::u16string u = Cp932ToUtf16(bytes);
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

// A character that CP932 cannot hold becomes a NUL byte, which matches no
// stored text.
inline std::string ToCp932(const QString& text) {
  return Utf16ToCp932(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace brevanto::ui
