// The installed program: `cmake --install` into a temporary DESTDIR, the
// desktop entry and metainfo through their validators, then the window and
// both programs as installed, run by a person whose home and XDG folders are
// temporary, with the installed folders write-protected.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "tests/ImmutableFolder.h"
#include "tests/TempDir.h"
#include "tests/ui/StandIn.h"
#include "ui/frmImpt.h"
#include "ui/frmMain.h"

namespace {

const std::string kBuildDir = BREVANTO_BUILD_DIR;

// Every file below `dir` (recursively) with its size and change time, to see
// that nothing was written there.
using Tree = std::map<std::string, std::string>;
void ListTree(const std::string& dir, Tree& tree) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    tree[path] =
        std::to_string(st.st_size) + " " + std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    if (S_ISDIR(st.st_mode)) ListTree(path, tree);
  }
}

size_t LineCount(const std::string& path) {
  const std::string bytes = brevanto::FileFound(path) ? brevanto::ReadFileBytes(path) : std::string();
  size_t n = 0;
  for (char c : bytes) n += c == '\n';
  return n;
}

struct Finished {
  int status = -1;
  QString out, err;
};

// Runs a program with the person's environment and waits for its end.
Finished RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                    const std::function<void(QProcess&)>& whileRunning = {}) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  Finished run;
  if (!process.waitForStarted()) {
    run.err = process.errorString();
    return run;
  }
  if (whileRunning) whileRunning(process);
  if (!process.waitForFinished(60000)) process.kill();
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// True once process `pid` has a handler for SIGTERM (its SigCgt mask).
bool CatchesSigterm(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    const std::string command = "DESTDIR='" + root_->Path("dest") + "' '" BREVANTO_CMAKE "' --install '" + kBuildDir +
                                "' --prefix /usr > '" + root_->Path("install.log") + "' 2>&1";
    installStatus_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(installStatus_, 0) << "cmake --install failed:\n" << brevanto::ReadFileBytes(root_->Path("install.log"));
  }

  static std::string Usr(const std::string& path = "") { return root_->Path("dest/usr/") + path; }

  // A person with a home of their own: XDG_CONFIG_HOME set, XDG_DATA_HOME
  // not, so that both the variable and the fallback are used.
  struct Person {
    TempDir folder;
    std::string Home() const { return folder.Path("home"); }
    std::string Config() const { return folder.Path("config/brevanto/"); }
    std::string Data() const { return folder.Path("home/.local/share/brevanto/"); }
    QProcessEnvironment Environment() const {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("HOME"), QString::fromStdString(Home()));
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(folder.Path("config")));
      env.remove(QStringLiteral("XDG_DATA_HOME"));
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
      return env;
    }
    // The same environment for this process, restored afterwards.
    struct Apply {
      std::map<std::string, std::optional<std::string>> saved;
      explicit Apply(const Person& p) {
        Set("HOME", p.Home());
        Set("XDG_CONFIG_HOME", p.folder.Path("config"));
        Set("XDG_DATA_HOME", std::nullopt);
      }
      void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
      }
      ~Apply() {
        for (const auto& [name, value] : saved)
          value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
      }
    };
  };

  // The installed folders, write-protected for as long as it lives where the
  // file system allows; `protectedFully` says whether it could.
  struct WriteProtected {
    std::vector<std::unique_ptr<ImmutableFolder>> folders;
    bool protectedFully = true;
    WriteProtected() {
      for (const char* dir : {"bin", "share/brevanto", "share/doc/brevanto"}) {
        ::chmod(Usr(dir).c_str(), 0555);
        folders.push_back(std::make_unique<ImmutableFolder>(Usr(dir)));
        protectedFully = protectedFully && ::access(Usr(dir).c_str(), W_OK) != 0;
      }
    }
    ~WriteProtected() {
      folders.clear();
      for (const char* dir : {"bin", "share/brevanto", "share/doc/brevanto"}) ::chmod(Usr(dir).c_str(), 0755);
    }
  };

  static TempDir* root_;
  static int installStatus_;
};

TempDir* Installed::root_ = nullptr;
int Installed::installStatus_ = -1;

TEST_F(Installed, FilesInTheirPlacesAndValid) {
  const char* files[] = {
      "bin/brevanto",
      "bin/brevanto-cli",
      "libexec/brevanto/brevanto-update",
      "libexec/brevanto/brevanto-labels",
      "share/applications/example.brevanto.Brevanto.desktop",
      "share/metainfo/example.brevanto.Brevanto.metainfo.xml",
      "share/icons/hicolor/scalable/apps/brevanto.svg",
      "share/icons/hicolor/16x16/apps/brevanto.png",
      "share/icons/hicolor/48x48/apps/brevanto.png",
      "share/icons/hicolor/256x256/apps/brevanto.png",
      "share/man/man1/brevanto.1.gz",
      "share/man/man1/brevanto-cli.1.gz",
      "share/bash-completion/completions/brevanto-cli",
      "share/doc/brevanto/README.TXT",
      "share/doc/brevanto/LICENSE",
      "share/doc/brevanto/copyright",
  };
  for (const char* file : files) EXPECT_TRUE(brevanto::FileFound(Usr(file))) << file;
  for (const char* file : {"KadrelA.txt", "KadrelO.txt", "KadrelD.txt", "KadrelAR.txt", "KadrelOR.txt", "KadrelAT.bin"})
    EXPECT_TRUE(brevanto::FileFound(Usr("share/brevanto/") + file)) << file;

  struct Check {
    const char* name;
    QString program;
    QStringList args;
  } checks[] = {
      {"desktop entry",
       QStringLiteral("desktop-file-validate"),
       {QString::fromStdString(Usr("share/applications/example.brevanto.Brevanto.desktop"))}},
      {"metainfo",
       QStringLiteral("appstreamcli"),
       {QStringLiteral("validate"), QStringLiteral("--no-net"),
        QString::fromStdString(Usr("share/metainfo/example.brevanto.Brevanto.metainfo.xml"))}},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.name);
    const Finished run = RunProgram(check.program, check.args, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    // desktop-file-validate passes with hints; anything worse is printed.
    EXPECT_FALSE(run.out.contains(QStringLiteral("error:")) || run.out.contains(QStringLiteral("warning:")))
        << run.out.toStdString();
  }
}

// The window as the installed program makes it: the program's folder is
// PREFIX/bin, so the layout is the installed one.
TEST_F(Installed, WindowKeepsThePersonsFilesInThePersonsFolders) {
  const char* archivesEnv = std::getenv("BREVANTO_OFFICIAL_DATA");
  const std::string archives = archivesEnv ? archivesEnv : "";
  const std::string area = archives + "/ken_all.zip", org = archives + "/jigyosyo.zip";
  ASSERT_TRUE(brevanto::FileFound(area) && brevanto::FileFound(org))
      << "the postal service's archives are not in \"" << archives << "\" (the repository keeps them in data/postal)";
  const size_t areaRecords = LineCount(Usr("share/brevanto/KadrelA.txt")) / 2;
  const size_t orgRecords = LineCount(Usr("share/brevanto/KadrelO.txt")) / 3;
  ASSERT_GT(areaRecords, 100000u) << "the installed area data is not the whole country";
  ASSERT_GT(orgRecords, 20000u) << "the installed organization data is not the whole country";

  Person person;
  Person::Apply environment(person);
  WriteProtected locked;
  if (!locked.protectedFully) std::cout << "note: the installed folders could not be write-protected here\n";
  Tree before;
  ListTree(Usr(), before);

  TStandIn platform;
  auto form = std::make_unique<TFormMain>(Usr("bin/"), QStringList{});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* checkArea = form->findChild<QCheckBox*>(QStringLiteral("CheckArea"));
  auto* checkOrganization = form->findChild<QCheckBox*>(QStringLiteral("CheckOrganization"));
  auto* importItem = form->findChild<QAction*>(QStringLiteral("MenuFImport"));
  ASSERT_TRUE(checkArea && checkOrganization && importItem);
  EXPECT_EQ(checkArea->text(), QStringLiteral("地域郵便番号（計%1件）").arg(areaRecords));
  EXPECT_EQ(checkOrganization->text(), QStringLiteral("事業所郵便番号（計%1件）").arg(orgRecords));

  QTimer::singleShot(0, form.get(), [&] {
    auto* open = qobject_cast<TFormImport*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr) << "the import dialog is not open";
    TFormImport& dialog = *open;
    dialog.EditArea->setText(QString::fromStdString(area));
    dialog.EditOrganization->setText(QString::fromStdString(org));
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  importItem->trigger();
  // The import runs on while the window stays live; it is over when the
  // command is offered again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return importItem->isEnabled(); }, 120000));
  EXPECT_EQ(platform.Messages, QStringList{QStringLiteral("郵便番号ファイル KadrelA.txt と 事業所郵便番号ファイル "
                                                          "KadrelO.txt を更新しました。続いて再読み込みを実施します")});
  EXPECT_TRUE(brevanto::FileFound(person.Data() + "KadrelA.txt")) << "not imported into the person's folder";
  EXPECT_EQ(checkArea->text(),
            QStringLiteral("地域郵便番号（計%1件）").arg(LineCount(person.Data() + "KadrelA.txt") / 2));
  EXPECT_EQ(checkOrganization->text(),
            QStringLiteral("事業所郵便番号（計%1件）").arg(LineCount(person.Data() + "KadrelO.txt") / 3));
  EXPECT_TRUE(brevanto::FileFound(person.Data() + "KadrelD.txt"));
  form->close();
  form.reset();

  EXPECT_EQ(platform.Messages.size(), 1) << "closing said something";
  EXPECT_TRUE(brevanto::FileFound(person.Config() + "brevanto.INI"));
  Tree after;
  ListTree(Usr(), after);
  EXPECT_EQ(after, before) << "something was written beside the installed program";
}

// The installed programs themselves, run as the person would.
TEST_F(Installed, ProgramsRunFromTheInstalledData) {
  Person person;
  WriteProtected locked;
  Tree before;
  ListTree(Usr(), before);

  const Finished search = RunProgram(QString::fromStdString(Usr("bin/brevanto-cli")),
                                     {QStringLiteral("search"), QStringLiteral("千代田")}, person.Environment());
  EXPECT_EQ(search.status, 0) << search.err.toStdString();
  EXPECT_TRUE(search.out.contains(QStringLiteral("1000001 東京都千代田区千代田")))
      << search.out.left(500).toStdString();
  EXPECT_EQ(search.err, QString());

  // labels runs the program installed in libexec, on the installed data.
  TempDir lists;
  lists.Write("list.csv",
              "氏名,判定,郵便番号（結果）,住所（結果）\n山田 太郎,一致,100-0013,東京都千代田区霞が関1-3-2\n");
  const Finished labels = RunProgram(
      QString::fromStdString(Usr("bin/brevanto-cli")),
      {QStringLiteral("labels"), QString::fromStdString(lists.Path("list.csv")), QStringLiteral("--output"),
       QString::fromStdString(lists.Path("labels.pdf"))},
      person.Environment());
  EXPECT_EQ(labels.status, 0) << labels.err.toStdString();
  EXPECT_TRUE(labels.err.contains(QStringLiteral("barcode: 1 label,"))) << labels.err.toStdString();
  EXPECT_EQ(brevanto::ReadFileBytes(lists.Path("labels.pdf")).substr(0, 5), "%PDF-");

  // The window program starts, is asked to end as a session ends it, and
  // closes as by its close box: settings saved, nothing said.
  const Finished window =
      RunProgram(QString::fromStdString(Usr("bin/brevanto")), {}, person.Environment(), [](QProcess& process) {
        QDeadlineTimer deadline(30000);
        while (!CatchesSigterm(process.processId()) && !deadline.hasExpired()) QTest::qWait(20);
        process.terminate();
      });
  EXPECT_EQ(window.status, 0) << window.err.toStdString();
  EXPECT_TRUE(brevanto::FileFound(person.Config() + "brevanto.INI"));

  Tree after;
  ListTree(Usr(), after);
  EXPECT_EQ(after, before) << "something was written beside the installed program";
}

}  // namespace
