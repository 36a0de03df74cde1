// The Help menu: the read-me beside the program, the makers' web page and the
// version message.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "tests/ui/MainWindowFixture.h"
#include "ui/ProgramInfo.h"

namespace {

using HelpMenu = TMainWindowFixture;

const QString kWebAddress = QString::fromLatin1(brevanto::ui::kWebAddress);

TEST_F(HelpMenu, ReadmeIsTheOneBesideTheProgram) {
  // Started from another folder that has a read-me of its own.
  TempDir elsewhere;
  elsewhere.Write("README.TXT", "not this one");
  struct KeepCurrentFolder {
    QString path = QDir::currentPath();
    ~KeepCurrentFolder() { QDir::setCurrent(path); }
  } keep;
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(elsewhere.Path())));
  Open();
  const QString readme = QString::fromStdString(dir.Path("README.TXT"));

  c->MenuHelpReadme->trigger();
  EXPECT_EQ(platform.OpenedFiles, QStringList{readme});
  EXPECT_EQ(platform.Messages, QStringList{readme + QStringLiteral("を開けませんでした。\r\n"
                                                                   "テキストエディタなどで開いてみてください")});

  dir.Write("README.TXT", "here");
  platform.Messages.clear();
  c->MenuHelpReadme->trigger();
  EXPECT_EQ(platform.OpenedFiles, (QStringList{readme, readme}));
  EXPECT_TRUE(platform.Messages.isEmpty());
}

TEST_F(HelpMenu, WebPageOnlyAfterYes) {
  Open();
  const QString question = QStringLiteral("作者はWebサイト（") + kWebAddress +
                           QStringLiteral(
                               "）で，Brevantoの使い方を説明しているかもしれません。\r\n\r\n"
                               "インターネットに接続してそのWebサイトを見ますか？");
  struct Row {
    const char* name;
    bool yes, opens;
    QStringList addresses, messages;
  };
  const Row rows[] = {
      {"no", false, true, {}, {}},
      {"yes", true, true, {kWebAddress}, {}},
      {"yes, but the page cannot be opened",
       true,
       false,
       {kWebAddress},
       {kWebAddress + QStringLiteral("を開けませんでした")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform.Questions.clear();
    platform.OpenedAddresses.clear();
    platform.Messages.clear();
    platform.ConfirmAnswer = row.yes;
    platform.OpenSucceeds = row.opens;

    c->MenuHelpWeb->trigger();
    ASSERT_EQ(platform.Questions.size(), 1);
    EXPECT_EQ(platform.Questions[0].title, QStringLiteral("確認"));
    EXPECT_EQ(platform.Questions[0].text, question);
    EXPECT_EQ(platform.OpenedAddresses, row.addresses);
    EXPECT_EQ(platform.Messages, row.messages);
    EXPECT_TRUE(platform.OpenedFiles.isEmpty());
  }
}

TEST_F(HelpMenu, VersionMessage) {
  Open();
  c->MenuHelpVersion->trigger();
  ASSERT_EQ(platform.Messages.size(), 1);
  const QStringList lines = platform.Messages[0].split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3) << platform.Messages[0].toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Brevanto（ブレバント）"));
  EXPECT_EQ(lines[1], QStringLiteral("Version " BREVANTO_VERSION));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Copyright"))) << lines[2].toStdString();
}

// The read-me the build puts beside the program is Japanese text in UTF-8
// that covers what a user needs to get started.
TEST(BuiltReadme, BesideTheProgramInUtf8) {
  QFile file(QStringLiteral(BREVANTO_APP_DIR "/README.TXT"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build did not put README.TXT beside the program";
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(file.readAll());
  EXPECT_FALSE(utf8.hasError());
  for (const char* needed : {"KEN_ALL.CSV", "JIGYOSYO.CSV", "brevanto.INI", "インポート", "KadrelA.txt"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(needed))) << needed;
}

}  // namespace
