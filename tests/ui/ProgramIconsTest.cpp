// The window icons are made when first drawn, and are then the same icons
// that reading their files with QIcon::addFile gives.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

#include "ui/DeferredIcon.h"
#include "ui/ProgramIcons.h"

namespace {

QIcon IconFromFiles(const char* name, std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(name)));
  return icon;
}

TEST(ProgramIconsTest, SamePicturesAsTheFilesRead) {
  struct Row {
    const char* name;
    std::function<QIcon()> icon;
    std::initializer_list<int> sizes;
  };
  const Row rows[] = {
      {"brevanto", brevanto::ui::MainWindowIcon, {16, 24, 32, 48, 64, 128, 256}},
      {"brevanto-import", brevanto::ui::ImportDialogIcon, {16, 32, 48, 64}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QIcon files = IconFromFiles(row.name, row.sizes);
    const QIcon icon = row.icon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), files.availableSizes());
    // The files' own sizes, sizes between and beyond them, and the drawn
    // modes that Qt makes from the normal pictures.
    for (const QSize size : {QSize(16, 16), QSize(20, 20), QSize(48, 48), QSize(100, 100), QSize(300, 300)}) {
      SCOPED_TRACE(size.width());
      for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
        EXPECT_EQ(icon.actualSize(size, mode), files.actualSize(size, mode));
        EXPECT_EQ(icon.pixmap(size, mode).toImage(), files.pixmap(size, mode).toImage());
      }
    }
  }
}

TEST(ProgramIconsTest, DeferredIconIsMadeOnceAndOnlyWhenDrawnOrMeasured) {
  int made = 0;
  const QIcon listed = brevanto::ui::DeferredIcon(
      [&made] {
        ++made;
        return IconFromFiles("brevanto", {16, 32});
      },
      {QSize(16, 16), QSize(32, 32)});
  QIcon copy = listed;
  EXPECT_FALSE(copy.isNull());
  EXPECT_EQ(copy.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(copy.pixmap(QSize(16, 16)).isNull());
  EXPECT_FALSE(copy.pixmap(QSize(32, 32)).isNull());
  EXPECT_EQ(made, 1);

  // Without listed sizes, listing them makes the icon; an empty one is null.
  const QIcon unlisted = brevanto::ui::DeferredIcon([] { return QIcon(); });
  EXPECT_TRUE(unlisted.availableSizes().isEmpty());
  EXPECT_TRUE(unlisted.isNull());
}

}  // namespace
