// The window speaks Japanese under any locale (the tests run with LC_ALL=C):
// Qt's own dialogs and menus, and the wording of the store's errors.
#include <unistd.h>

#include <QFileDialog>
#include <QFontDialog>
#include <QMenu>
#include <cerrno>
#include <memory>
#include <new>

#include "files/StoreError.h"
#include "tests/ui/ImportTestSupport.h"
#include "ui/ErrorText.h"

namespace {

using brevanto::StoreError;
using brevanto::StoreErrorKind;
using brevanto::ui::JapaneseErrorText;

using Japanese = TImportFixture;

TEST_F(Japanese, QtsOwnDialogsAndMenus) {
  Open();
  QFontDialog fontDialog;
  QFileDialog fileDialog;
  fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
  const std::unique_ptr<QMenu> boxMenu(c->ComboSearch->lineEdit()->createStandardContextMenu());
  QStringList boxMenuItems;
  for (const QAction* a : boxMenu->actions()) boxMenuItems << a->text().section(QLatin1Char('\t'), 0, 0);

  EXPECT_EQ(fontDialog.windowTitle(), "フォントの選択");
  EXPECT_EQ(fileDialog.windowTitle(), "開く");
  EXPECT_TRUE(boxMenuItems.contains("コピー(&C)")) << boxMenuItems.join(" | ").toStdString();
  EXPECT_TRUE(boxMenuItems.contains("貼り付け(&P)")) << boxMenuItems.join(" | ").toStdString();
}

TEST(JapaneseErrorText, StoreErrors) {
  struct Row {
    const char* name;
    StoreError error;
    QString text;
  };
  const Row rows[] = {
      {"open, missing", StoreError(StoreErrorKind::Open, "/data/KadrelA.txt", ENOENT),
       "ファイル /data/KadrelA.txt を開けませんでした\n理由：ファイルまたはフォルダがありません"},
      {"read, a folder", StoreError(StoreErrorKind::Read, "/data/KEN_ALL.CSV", EISDIR),
       "ファイル /data/KEN_ALL.CSV を読み込めませんでした\n理由：フォルダです"},
      {"create, read-only", StoreError(StoreErrorKind::Create, "/media/cd/KadrelO.txt", EROFS),
       "ファイル /media/cd/KadrelO.txt を作成できませんでした\n理由：読み取り専用のファイルシステムです"},
      {"write, disk full", StoreError(StoreErrorKind::Write, "/data/KadrelA.txt", ENOSPC),
       "ファイル /data/KadrelA.txt に書き込めませんでした\n理由：ディスクの空き容量が足りません"},
      {"no memory", StoreError(StoreErrorKind::NoMemory, "/data/KEN_ALL.CSV"),
       "メモリが足りないため、ファイル /data/KEN_ALL.CSV を扱えませんでした"},
      {"a bad line, with its line and the English detail",
       StoreError(StoreErrorKind::BadLine, "/data/JIGYOSYO.CSV", 0, 12, "fewer than three items"),
       "ファイル /data/JIGYOSYO.CSV をインポートできませんでした（12行目）\nfewer than three items"},
      {"not a regular file", StoreError(StoreErrorKind::NotRegularFile, "/data/KadrelA.txt"),
       "/data/KadrelA.txt は通常のファイルではないため、読み込めませんでした"},
      {"a Japanese file name", StoreError(StoreErrorKind::Open, "/home/a/郵便/KEN_ALL.CSV", EACCES),
       "ファイル /home/a/郵便/KEN_ALL.CSV を開けませんでした\n理由：アクセスが許可されていません"},
      // A reason without a Japanese wording keeps the system's own.
      {"unworded reason", StoreError(StoreErrorKind::Write, "/data/KadrelA.txt", EXDEV),
       "ファイル /data/KadrelA.txt に書き込めませんでした\n理由：Invalid cross-device link"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JapaneseErrorText(row.error), row.text);
    // Reached as any error, as a message box's caller catches it.
    EXPECT_EQ(JapaneseErrorText(static_cast<const std::exception&>(row.error)), row.text);
  }
  EXPECT_EQ(JapaneseErrorText(std::bad_alloc()), "メモリが足りません");
}

// An error that ends the import reaches the message box in Japanese, naming
// the file and the system's reason.
TEST_F(Japanese, ImportErrorMessage) {
  Open();
  TempDir csv;
  // An existing file whose reading fails, whoever runs the test.
  ASSERT_EQ(::symlink("/proc/self/mem", csv.Path("KEN_ALL.CSV").c_str()), 0);
  ImportFromMenu(QString::fromStdString(csv.Path("KEN_ALL.CSV")), QString());
  EXPECT_EQ(platform.Messages,
            QStringList{QStringLiteral("ファイル %1 を読み込めませんでした\n理由：入出力エラーが起きました")
                            .arg(QString::fromStdString(csv.Path("KEN_ALL.CSV")))});
}

}  // namespace
