// Japanese wording of the store's errors and of the system's reasons.
#include "ui/ErrorText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <new>

#include "files/StoreError.h"

namespace brevanto::ui {

namespace {

// What failed, with %1 for the file's name.
QString Failure(StoreErrorKind kind) {
  // Any kind not listed here falls through to the general wording after the switch.
  switch (kind) {
    case StoreErrorKind::Open:
      return QStringLiteral("ファイル %1 を開けませんでした");
    case StoreErrorKind::Read:
      return QStringLiteral("ファイル %1 を読み込めませんでした");
    case StoreErrorKind::Create:
      return QStringLiteral("ファイル %1 を作成できませんでした");
    case StoreErrorKind::Write:
      return QStringLiteral("ファイル %1 に書き込めませんでした");
    case StoreErrorKind::NoMemory:
      return QStringLiteral("メモリが足りないため、ファイル %1 を扱えませんでした");
    case StoreErrorKind::TooLarge:
      return QStringLiteral("ファイル %1 が大きすぎて扱えませんでした");
    // These two share one wording; JapaneseErrorText appends the line number and the detail after
    // it.
    case StoreErrorKind::BadLine:
    case StoreErrorKind::BadFile:
      return QStringLiteral("ファイル %1 をインポートできませんでした");
    case StoreErrorKind::NotRegularFile:
      return QStringLiteral("%1 は通常のファイルではないため、読み込めませんでした");
    case StoreErrorKind::Busy:
      return QStringLiteral("フォルダ %1 には別のインポートが書き込んでいるため、インポートできませんでした");
  }
  return QStringLiteral("ファイル %1 でエラーが起きました");
}

}  // namespace

// Common errno values get fixed Japanese text. Any other value falls back to strerror's text,
// decoded from the locale's 8-bit encoding.
QString JapaneseSystemReason(int systemError) {
  switch (systemError) {
    case ENOENT:
      return QStringLiteral("ファイルまたはフォルダがありません");
    case EACCES:
      return QStringLiteral("アクセスが許可されていません");
    case EPERM:
      return QStringLiteral("操作が許可されていません");
    case ENOSPC:
      return QStringLiteral("ディスクの空き容量が足りません");
    case EDQUOT:
      return QStringLiteral("ディスクの使用量の上限を超えています");
    case EROFS:
      return QStringLiteral("読み取り専用のファイルシステムです");
    case EISDIR:
      return QStringLiteral("フォルダです");
    case ENOTDIR:
      return QStringLiteral("パスの途中にフォルダでないものがあります");
    case ENAMETOOLONG:
      return QStringLiteral("ファイル名が長すぎます");
    case ELOOP:
      return QStringLiteral("シンボリックリンクが多すぎます");
    case EIO:
      return QStringLiteral("入出力エラーが起きました");
    case ENOMEM:
      return QStringLiteral("メモリが足りません");
    case EFBIG:
      return QStringLiteral("ファイルが大きすぎます");
    case EMFILE:
    // EMFILE is the per-process limit and ENFILE the system-wide one; the user is told the same
    // thing for both.
    case ENFILE:
      return QStringLiteral("開いているファイルが多すぎます");
    case EBUSY:
      return QStringLiteral("使用中です");
    case EEXIST:
      return QStringLiteral("同じ名前のファイルがすでにあります");
    case EINVAL:
      return QStringLiteral("無効な操作です");
    case EAGAIN:
      return QStringLiteral("一時的に使用できません");
    default:
      return QString::fromLocal8Bit(std::strerror(systemError));
  }
}

QString JapaneseErrorText(const StoreError& error) {
  // File names are bytes on Linux; decode them as the file system does.
  QString text = Failure(error.Kind()).arg(QFile::decodeName(QByteArray::fromStdString(error.File())));
  // A line of 0 means no line is known, so no line suffix is added.
  if (error.Line() != 0) text += QStringLiteral("（%1行目）").arg(error.Line());
  // The detail of a refused input file is an English phrase; it is shown
  // as it is rather than dropped, since it says what is wrong with the file.
  if (!error.Detail().empty()) text += QStringLiteral("\n") + QString::fromUtf8(error.Detail().c_str());
  // A SystemError of 0 means there is no system cause, so the reason line is left out.
  if (error.SystemError() != 0) text += QStringLiteral("\n理由：") + JapaneseSystemReason(error.SystemError());
  return text;
}

// A StoreError gets the full wording and bad_alloc gets a fixed sentence. Any other exception
// shows what(), decoded as local 8-bit text.
QString JapaneseErrorText(const std::exception& error) {
  if (const auto* storeError = dynamic_cast<const StoreError*>(&error)) return JapaneseErrorText(*storeError);
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("メモリが足りません");
  return QString::fromLocal8Bit(error.what());
}

}  // namespace brevanto::ui
