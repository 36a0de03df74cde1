// The substitutes for the program's Japanese font names.
#include "ui/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace brevanto::ui {

void SubstituteJapaneseFonts() {
  // Debian's fonts-noto-cjk first; other common Japanese faces after it,
  // each of the same kind (fixed or proportional width).
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                             {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                              QStringLiteral("VL Gothic"), QStringLiteral("Monospace")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                              QStringLiteral("VL PGothic"), QStringLiteral("Sans Serif")});
}

}  // namespace brevanto::ui
