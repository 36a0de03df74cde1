// The Japanese faces that the program's font names stand for on Linux.
#pragma once

namespace brevanto::ui {

// Lets "ＭＳ ゴシック" (monospaced) and "ＭＳ Ｐゴシック" (proportional) draw
// with installed Japanese faces of the same kind. The names themselves stay
// what widgets, the settings file and the font dialog's result hold.
void SubstituteJapaneseFonts();

}  // namespace brevanto::ui
