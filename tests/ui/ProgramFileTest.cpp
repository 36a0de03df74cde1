// The settings file's name and place, from the program file's real name, and
// the program's --help and --version, which open no window.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "files/FileLayout.h"
#include "tests/ui/MainWindowFixture.h"

namespace {

// The window's settings path in the portable layout: the program file's name,
// or the argument as the window receives it.
std::string SettingsFilePath(const std::string& programDir, const std::string& programName, const QStringList& args) {
  const brevanto::TFileLayout layout(programDir, brevanto::TUserFolders{});
  return layout.SettingsPath(programName,
                             args.isEmpty() ? std::string() : QFile::encodeName(args.front()).toStdString());
}

TEST(SettingsFilePath, FromTheProgramNameOrTheArgument) {
  struct Row {
    const char* name;
    QStringList args;
    std::string path;
  };
  const Row rows[] = {
      {"no argument", {}, "/opt/tools/brevanto.INI"},
      {"a name", {"test.ini"}, "/opt/tools/test.ini"},
      {"a relative path", {"sub/my.ini", "ignored"}, "/opt/tools/sub/my.ini"},
      {"an absolute path", {"/home/a/.config/b.ini"}, "/home/a/.config/b.ini"},
      {"a Japanese name", {"設定.ini"}, "/opt/tools/設定.ini"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SettingsFilePath("/opt/tools/", "brevanto", row.args), row.path);
  }
}

using ProgramFile = TMainWindowFixture;

TEST_F(ProgramFile, AnAbsoluteArgumentIsUsedAsItIs) {
  TempDir elsewhere;
  const std::string ini = elsewhere.Path("mine.ini");
  TFormMain& w = Open({QString::fromStdString(ini)});
  w.close();
  EXPECT_NE(brevanto::ReadFileBytes(ini).find("[Window]"), std::string::npos);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// The program, copied into a folder of its own and started through a
// symbolic link of another name, with no display to open a window on.
class ThroughALink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(BREVANTO_APP_DIR "/brevanto"), QString::fromStdString(program.Path("brevanto"))));
    ASSERT_EQ(::symlink(program.Path("brevanto").c_str(), links.Path("postal").c_str()), 0);
  }
  QString Run(const QString& argument, int& status) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(links.Path("postal")), {argument});
    EXPECT_TRUE(process.waitForFinished(30000));
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  TempDir program, links;
};

TEST_F(ThroughALink, HelpNamesTheSettingsFileAfterTheProgramFile) {
  int status = 0;
  const QString help = Run(QStringLiteral("--help"), status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(help.startsWith("Usage: brevanto [SETTINGS-FILE]\n")) << help.toStdString();
  EXPECT_TRUE(help.contains(QString::fromStdString("\n  " + program.Path("brevanto.INI") + "\n")))
      << help.toStdString();

  const QString version = Run(QStringLiteral("--version"), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(version, QStringLiteral("brevanto " BREVANTO_VERSION "\n"));

  // Neither opened a window (there is no display) nor wrote a settings file.
  EXPECT_EQ(program.Entries(), std::vector<std::string>{"brevanto"});
  EXPECT_EQ(links.Entries(), std::vector<std::string>{"postal"});
}

}  // namespace
