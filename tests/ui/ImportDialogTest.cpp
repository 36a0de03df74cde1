// The import dialog and the import command, driven from the window.
#include <unistd.h>

#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <iterator>

#include "postal/Kadrel.h"
#include "tests/ui/ImportTestSupport.h"

namespace {

// KEN_ALL.CSV: a whole municipality, two town areas, and a line too short to
// be a record; three area records.
const std::string kAreaCsv =
    "13101,\"100  \",\"1000000\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"東京都\",\"千代田区\","
    "\"以下に掲載がない場合\",0,0,0,0,0,0\r\n"
    "13101,\"100  \",\"1000005\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\",\"丸の内\",0,0,1,0,0,0\r\n"
    "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"
    "13101,\"100  \"\r\n";

// JIGYOSYO.CSV: two organization records.
const std::string kOrgCsv =
    "13101,\"ｶ)ｴｲﾋﾞｰｼｰ\",\"株式会社　ＡＢＣ\",\"東京都\",\"千代田区\",\"丸の内\",\"１丁目２－３\",\"1008799\",\"100  "
    "\","
    "\"丸の内\",0,0,0\r\n"
    "13101,\"ﾆﾎﾝｼﾖｳｼﾞ\",\"日本商事\",\"東京都\",\"千代田区\",\"大手町\",\"１－１\",\"1008798\",\"100  "
    "\",\"大手町\",0,0,0\r\n";

// The same with an organization whose name is empty, which cannot become a
// three-line record.
const std::string kOrgCsvEmptyName =
    kOrgCsv + "13101,\"\",\"\",\"東京都\",\"千代田区\",\"丸の内\",\"１\",\"1008797\",\"100  \",\"丸の内\",0,0,0\r\n";

const QString kAreaDone = QStringLiteral("郵便番号ファイル KadrelA.txt を更新しました。続いて再読み込みを実施します");
const QString kOrgDone =
    QStringLiteral("事業所郵便番号ファイル KadrelO.txt を更新しました。続いて再読み込みを実施します");
const QString kBothDone = QStringLiteral(
    "郵便番号ファイル KadrelA.txt と 事業所郵便番号ファイル KadrelO.txt を更新しました。続いて再読み込みを実施します");
const QString kNothingDone = QStringLiteral("ファイルの更新に失敗しました");

const QString kOldAreaCaption = QStringLiteral("地域郵便番号（計2件）");
const QString kOldOrgCaption = QStringLiteral("事業所郵便番号（計1件）");
const QString kNewAreaCaption = QStringLiteral("地域郵便番号（計3件）");
const QString kNewOrgCaption = QStringLiteral("事業所郵便番号（計2件）");

// The program's folder holds old data files (two area records, one
// organization), the CSV files lie in a folder of their own, and the list
// shows the result of a search when the import starts.
class ImportCommand : public TImportFixture {
 protected:
  void SetUp() override {
    WriteArea({"1000002", "東京都千代田区皇居外苑", "1000003", "東京都千代田区一ツ橋"});
    WriteOrg({"1000004", "東京都千代田区大手町1-3-1", "旧商事"});
    oldArea = brevanto::ReadFileBytes(dir.Path("KadrelA.txt"));
    oldOrg = brevanto::ReadFileBytes(dir.Path("KadrelO.txt"));
    csv.Write("KEN_ALL.CSV", Cp932(kAreaCsv));
    csv.Write("JIGYOSYO.CSV", Cp932(kOrgCsv));
    csv.Write("EMPTYNAME.CSV", Cp932(kOrgCsvEmptyName));

    Open();
    Search(QStringLiteral("東京都"));
    listBefore = ListLines();
    ASSERT_EQ(listBefore.size(), 2);
    captionBefore = form->windowTitle();
    Type(QString());  // the keyboard focus in the search box, as after typing a query
    focusBefore = form->focusWidget();
    ASSERT_EQ(c->CheckArea->text(), kOldAreaCaption);
    ASSERT_EQ(c->CheckOrganization->text(), kOldOrgCaption);

    // What a person could see while each message is open.
    platform.WhileMessageShown = [this](QWidget*, const QString&) {
      hourglassAtMessage = hourglassAtMessage || QGuiApplication::overrideCursor() != nullptr;
      windowHeldAtMessage = windowHeldAtMessage || !c->MenuFImport->isEnabled() || c->ImportShown();
    };
  }

  QString CsvPath(const std::string& name) const { return QString::fromStdString(csv.Path(name)); }
  std::string DataBytes(const std::string& name) const { return brevanto::ReadFileBytes(dir.Path(name)); }

  // Every way out of the command gives the window back as it was.
  void ExpectWindowReleased() const {
    EXPECT_TRUE(c->MenuFImport->isEnabled());
    EXPECT_FALSE(c->ImportShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(hourglassAtMessage) << "the hourglass was still up while a message was shown";
    EXPECT_FALSE(windowHeldAtMessage) << "the window was still held while a message was shown";
    EXPECT_FALSE(c->FormImport()->isVisible());
    // The window's own focus, which it has whenever it is active (the
    // offscreen platform does not activate it again after the dialog).
    EXPECT_EQ(form->focusWidget(), focusBefore) << "the keyboard focus did not come back";
  }

  TempDir csv;
  std::string oldArea, oldOrg;
  QStringList listBefore;
  QString captionBefore;
  QWidget* focusBefore = nullptr;
  bool hourglassAtMessage = false;
  bool windowHeldAtMessage = false;
};

enum class Box { Empty, Blank, AreaCsv, OrgCsv, Missing };

struct ImportCase {
  const char* name;
  Box area, org;
  QStringList messages;
  bool areaWritten, orgWritten;
};

const ImportCase kImportCases[] = {
    // Closes as cancelled: no message, nothing changes.
    {"BothBoxesEmpty", Box::Empty, Box::Empty, {}, false, false},
    {"AreaFileOnly", Box::AreaCsv, Box::Empty, {kAreaDone}, true, false},
    {"OrganizationFileOnly", Box::Empty, Box::OrgCsv, {kOrgDone}, false, true},
    {"BothFiles", Box::AreaCsv, Box::OrgCsv, {kBothDone}, true, true},
    {"BothPathsMissing", Box::Missing, Box::Missing, {kNothingDone}, false, false},
    // A blank is a path, so the import runs, finds no such file and skips it.
    {"BlankInTheAreaBox", Box::Blank, Box::Empty, {kNothingDone}, false, false},
    {"BlankBesideAnOrganizationFile", Box::Blank, Box::OrgCsv, {kOrgDone}, false, true},
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportChoices : public ImportCommand, public ::testing::WithParamInterface<ImportCase> {
 protected:
  QString BoxText(Box box) const {
    switch (box) {
      case Box::Empty:
        return QString();
      case Box::Blank:
        return QStringLiteral(" ");
      case Box::AreaCsv:
        return CsvPath("KEN_ALL.CSV");
      case Box::OrgCsv:
        return CsvPath("JIGYOSYO.CSV");
      case Box::Missing:
        return CsvPath("NOSUCH.CSV");
    }
    return QString();
  }
};

TEST_P(ImportChoices, MessageListAndDataFiles) {
  const ImportCase& row = GetParam();
  ImportFromMenu(BoxText(row.area), BoxText(row.org));

  EXPECT_EQ(platform.Messages, row.messages);
  const bool reloaded = row.areaWritten || row.orgWritten;
  EXPECT_EQ(ListLines(), reloaded ? QStringList() : listBefore);
  EXPECT_EQ(c->CheckArea->text(), row.areaWritten ? kNewAreaCaption : kOldAreaCaption);
  EXPECT_EQ(c->CheckOrganization->text(), row.orgWritten ? kNewOrgCaption : kOldOrgCaption);
  if (!row.areaWritten) {
    EXPECT_EQ(DataBytes("KadrelA.txt"), oldArea);
  }
  if (!row.orgWritten) {
    EXPECT_EQ(DataBytes("KadrelO.txt"), oldOrg);
  }
  // Only the list is cleared: the caption and the narrow button stay.
  EXPECT_EQ(form->windowTitle(), captionBefore);
  EXPECT_TRUE(c->ButtonNarrow->isEnabled());
  ExpectWindowReleased();
}

INSTANTIATE_TEST_SUITE_P(Dialog, ImportChoices, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportCommand, ErrorAfterAGoodAreaFileKeepsTheListAndTheLoadedData) {
  ImportFromMenu(CsvPath("KEN_ALL.CSV"), CsvPath("EMPTYNAME.CSV"));

  ASSERT_EQ(platform.Messages.size(), 1);
  EXPECT_TRUE(platform.Messages[0].contains(CsvPath("EMPTYNAME.CSV"))) << platform.Messages[0].toStdString();
  EXPECT_EQ(ListLines(), listBefore);
  EXPECT_EQ(c->CheckArea->text(), kOldAreaCaption);
  EXPECT_EQ(DataBytes("KadrelO.txt"), oldOrg);
  ExpectWindowReleased();
  // The new area file is already written; the next start brings it in.
  Search(QStringLiteral("丸の内"));
  EXPECT_EQ(platform.Messages.size(), 2) << "the old data has no 丸の内";
  Open();
  EXPECT_EQ(c->CheckArea->text(), kNewAreaCaption);
  EXPECT_EQ(c->CheckOrganization->text(), kOldOrgCaption);
}

// When a data file cannot be read the window has no store; importing new
// files is then how the data is mended, so the command still works.
TEST_F(ImportCommand, ImportMendsDataFilesThatCouldNotBeLoaded) {
  form.reset();
  platform.WhileMessageShown = nullptr;  // it looks at the window, which is not there yet
  // Too large to load, even by root (a link to an unreadable file would be
  // kept by the save, which writes the file it points to).
  ASSERT_EQ(::truncate(dir.Path("KadrelA.txt").c_str(), (off_t{1} << 32) + 1), 0);
  Open();
  ASSERT_FALSE(c->CheckArea->isEnabled());
  ASSERT_FALSE(c->CheckOrganization->isEnabled());
  platform.Messages.clear();

  ImportFromMenu(CsvPath("KEN_ALL.CSV"), QString());

  EXPECT_EQ(platform.Messages, QStringList{kAreaDone});
  EXPECT_TRUE(c->CheckArea->isEnabled());
  EXPECT_EQ(c->CheckArea->text(), kNewAreaCaption);
  EXPECT_EQ(DataBytes("KadrelO.txt"), oldOrg);
}

TEST_F(ImportCommand, WindowStaysLiveWhileTheImportRuns) {
  WhenDialogShows([&](TFormImport& dialog) {
    Fill(dialog.EditArea, CsvPath("KEN_ALL.CSV"));
    Fill(dialog.EditOrganization, CsvPath("JIGYOSYO.CSV"));
    Click(dialog.ButtonOK);
  });
  c->MenuFImport->trigger();

  // The command has returned and the import runs on: the window says so and
  // answers what a person tries at that moment.
  EXPECT_FALSE(c->MenuFImport->isEnabled());
  EXPECT_TRUE(c->ImportShown());
  EXPECT_TRUE(c->ImportShown());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // A second import does not even show the dialog.
  QTimer::singleShot(0, form.get(), [this] {
    if (c->FormImport()->isVisible()) {
      ADD_FAILURE() << "a second import opened the dialog";
      c->FormImport()->reject();
    }
  });
  c->MenuFImport->trigger();
  // A search sees the records loaded before the import.
  Search(QStringLiteral("東京都"));
  EXPECT_EQ(ListLines(), listBefore);
  EXPECT_TRUE(platform.Messages.isEmpty());
  focusBefore = form->focusWidget();  // the search button, just clicked

  WaitForImport();
  EXPECT_EQ(platform.Messages, QStringList{kBothDone});
  EXPECT_EQ(c->CheckArea->text(), kNewAreaCaption);
  EXPECT_EQ(c->CheckOrganization->text(), kNewOrgCaption);
  ExpectWindowReleased();
  EXPECT_TRUE(form->isVisible());
}

// Closing during an import waits for it and then closes as the close box
// does: the settings are written, the data files are whole, nothing is
// reported to a window that is going.
TEST_F(ImportCommand, ClosingDuringTheImportClosesWhenItEnds) {
  WhenDialogShows([&](TFormImport& dialog) {
    Fill(dialog.EditArea, CsvPath("KEN_ALL.CSV"));
    Fill(dialog.EditOrganization, CsvPath("JIGYOSYO.CSV"));
    Click(dialog.ButtonOK);
  });
  c->MenuFImport->trigger();
  ASSERT_FALSE(c->MenuFImport->isEnabled()) << "no import is running";
  ASSERT_EQ(SettingsBytes(), "(missing)");

  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }, 120000)) << "the window did not close";

  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_NE(SettingsBytes(), "(missing)");
  const brevanto::TqvKadrel written(dir.Path());
  EXPECT_EQ(written.Status(), brevanto::LoadStatus::Both);
  EXPECT_EQ(written.AreaCount(), 3);
  EXPECT_EQ(written.OrgCount(), 2);
}

TEST_F(ImportCommand, DialogKeepsItsTextsFromOneUseToTheNext) {
  const QString area = CsvPath("KEN_ALL.CSV");
  const QString org = CsvPath("NOSUCH.CSV");
  // Enter in a box is the OK button.
  WhenDialogShows([&](TFormImport& dialog) {
    Fill(dialog.EditArea, area);
    Fill(dialog.EditOrganization, org);
    QTest::keyClick(dialog.EditArea, Qt::Key_Return);
  });
  RunImportCommand();
  EXPECT_EQ(platform.Messages, QStringList{kAreaDone});
  EXPECT_EQ(c->FormImport()->AreaFileName, area);
  EXPECT_EQ(c->FormImport()->OrgFileName, org);

  // Esc cancels: the paths stay, nothing is imported.
  WhenDialogShows([&](TFormImport& dialog) {
    EXPECT_EQ(dialog.EditArea->text(), area);
    EXPECT_EQ(dialog.EditOrganization->text(), org);
    Fill(dialog.EditArea, QStringLiteral("/changed"));
    QTest::keyClick(dialog.EditArea, Qt::Key_Escape);
  });
  RunImportCommand();

  // OK with both boxes emptied closes as cancelled and leaves the fields.
  WhenDialogShows([&](TFormImport& dialog) {
    EXPECT_EQ(dialog.EditArea->text(), QStringLiteral("/changed"));
    dialog.EditArea->clear();
    dialog.EditOrganization->clear();
    Click(dialog.ButtonOK);
  });
  RunImportCommand();
  EXPECT_EQ(platform.Messages, QStringList{kAreaDone});
  EXPECT_EQ(c->FormImport()->AreaFileName, area);
  EXPECT_EQ(c->FormImport()->OrgFileName, org);

  // The emptied boxes are what the dialog shows next time.
  WhenDialogShows([&](TFormImport& dialog) {
    EXPECT_TRUE(dialog.EditArea->text().isEmpty());
    EXPECT_TRUE(dialog.EditOrganization->text().isEmpty());
    Click(dialog.ButtonCancel);
  });
  RunImportCommand();
  EXPECT_EQ(platform.Messages.size(), 1);
}

// The program does not make the dialog at start: the command makes it when
// first run, as a child of the window, and keeps it for the next use.
TEST_F(ImportCommand, CommandMakesItsDialogOnceWhenFirstRun) {
  ASSERT_EQ(c->FormImport(), nullptr);
  const QString area = CsvPath("KEN_ALL.CSV");
  WhenDialogShows([&](TFormImport& dialog) {
    Fill(dialog.EditArea, area);
    Click(dialog.ButtonCancel);
  });
  RunImportCommand();
  ASSERT_NE(c->FormImport(), nullptr);
  EXPECT_EQ(c->FormImport()->parent(), form.get());
  TFormImport* const first = c->FormImport();

  WhenDialogShows([&](TFormImport& dialog) {
    EXPECT_EQ(dialog.EditArea->text(), area);
    Click(dialog.ButtonCancel);
  });
  RunImportCommand();
  EXPECT_EQ(c->FormImport(), first);
  EXPECT_TRUE(platform.Messages.isEmpty());
  EXPECT_EQ(ListLines(), listBefore);
}

TEST_F(ImportCommand, DialogOpensBelowAndRightOfTheWindowsCorner) {
  for (const QPoint corner : {QPoint(40, 30), QPoint(260, 170)}) {
    SCOPED_TRACE(corner.x());
    form->move(corner);
    QPoint placed;
    WhenDialogShows([&](TFormImport& dialog) {
      placed = dialog.pos();
      Click(dialog.ButtonCancel);
    });
    RunImportCommand();
    EXPECT_EQ(placed, form->pos() + QPoint(100, 100));
  }
}

TEST_F(ImportCommand, BrowseButtonsShareOneFileDialog) {
  const QString area = CsvPath("KEN_ALL.CSV");
  const QString org = CsvPath("JIGYOSYO.CSV");
  platform.FileAnswers = {area, std::nullopt, org};
  WhenDialogShows([&](TFormImport& dialog) {
    Click(dialog.ButtonArea);
    Click(dialog.ButtonOrganization);  // cancelled: the box stays empty
    EXPECT_TRUE(dialog.EditOrganization->text().isEmpty());
    Click(dialog.ButtonOrganization);
    EXPECT_EQ(dialog.EditArea->text(), area);
    EXPECT_EQ(dialog.EditOrganization->text(), org);
    Click(dialog.ButtonCancel);
  });
  RunImportCommand();

  ASSERT_EQ(platform.FileDialogs.size(), 3);
  // The archives and the CSV files together first, named in capitals or
  // not; then each kind alone; then every file.
  const QStringList filters{QStringLiteral("郵便番号データ(*.zip *.ZIP *.CSV *.csv)"),
                            QStringLiteral("CSVファイル(*.CSV *.csv)"), QStringLiteral("ZIPファイル(*.zip *.ZIP)"),
                            QStringLiteral("すべてのファイル(*)")};
  for (const auto& d : platform.FileDialogs) EXPECT_EQ(d.filters, filters);
  // The dialog opens where the last file was picked.
  EXPECT_EQ(platform.FileDialogs[1].directory, QString::fromStdString(csv.Path()).chopped(1));
  EXPECT_EQ(platform.FileDialogs[2].directory, platform.FileDialogs[1].directory);
}

// The file-open dialog opens as the last pick left it: folder, file name and
// filter, from one use of the import dialog to the next; a cancel keeps it.
TEST_F(ImportCommand, FileDialogKeepsItsState) {
  const QString area = CsvPath("KEN_ALL.CSV");
  const QString allFiles = TFormImport::OpenDialogFilters().back();
  platform.FileAnswers = {area, std::nullopt, std::nullopt};
  platform.FilterAnswers = {allFiles};
  WhenDialogShows([&](TFormImport& dialog) {
    Click(dialog.ButtonArea);
    Click(dialog.ButtonCancel);
  });
  RunImportCommand();
  for (int use = 0; use < 2; ++use) {
    WhenDialogShows([&](TFormImport& dialog) {
      Click(dialog.ButtonOrganization);
      Click(dialog.ButtonCancel);
    });
    RunImportCommand();
  }

  ASSERT_EQ(platform.FileDialogs.size(), 3);
  EXPECT_EQ(platform.FileDialogs[0].directory, "");
  EXPECT_EQ(platform.FileDialogs[0].fileName, "");
  EXPECT_EQ(platform.FileDialogs[0].filter, "");
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(platform.FileDialogs[i].directory, QFileInfo(area).absolutePath());
    EXPECT_EQ(platform.FileDialogs[i].fileName, "KEN_ALL.CSV");
    EXPECT_EQ(platform.FileDialogs[i].filter, allFiles);
  }
}

TEST_F(ImportCommand, DialogAsDesigned) {
  WhenDialogShows([&](TFormImport& dialog) { Click(dialog.ButtonCancel); });
  RunImportCommand();
  ASSERT_NE(c->FormImport(), nullptr);
  TFormImport& dialog = *c->FormImport();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("郵便番号ファイルのインポート"));
  EXPECT_EQ(dialog.LabelArea->text(), QStringLiteral("郵便番号\n（KEN_ALL.CSV）"));
  EXPECT_EQ(dialog.LabelOrganization->text(), QStringLiteral("事業所郵便番号\n（JIGYOSYO.CSV）"));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the border is fixed";
  EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(dialog.ButtonOK->isDefault());
  // Tab order: each box, its button, then Cancel and OK.
  QWidget* expected[] = {dialog.EditArea,           dialog.ButtonArea,   dialog.EditOrganization,
                         dialog.ButtonOrganization, dialog.ButtonCancel, dialog.ButtonOK};
  for (size_t i = 0; i + 1 < std::size(expected); ++i)
    EXPECT_EQ(expected[i]->nextInFocusChain(), expected[i + 1]) << expected[i]->objectName().toStdString();
  // Every control lies inside the client area.
  for (QWidget* w : dialog.findChildren<QWidget*>())
    EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
  // The two-line labels show whole and keep the designed 8 pixels between
  // them and to the buttons below, in the fonts Linux has.
  for (QLabel* label : {dialog.LabelArea, dialog.LabelOrganization})
    EXPECT_GE(label->height(), label->sizeHint().height()) << label->objectName().toStdString();
  EXPECT_GE(dialog.LabelOrganization->y() - dialog.LabelArea->geometry().bottom() - 1, 8);
  EXPECT_GE(dialog.ButtonCancel->y() - dialog.LabelOrganization->geometry().bottom() - 1, 8);
  EXPECT_EQ(dialog.EditOrganization->y(), dialog.LabelOrganization->y());
}

}  // namespace
