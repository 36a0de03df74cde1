// The program's fixed facts that more than one place needs.
#pragma once

namespace brevanto::ui {

// The one address of the makers' web page: asked about, opened and named in
// the failure message.
inline constexpr char kWebAddress[] = "https://brevanto.example/";

}  // namespace brevanto::ui
