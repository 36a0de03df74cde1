// The update against the stand-in server: a newer month taken, the same
// month left alone, and every way a download fails leaving the data folder
// as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "postal/Kadrel.h"
#include "tests/TempDir.h"
#include "tests/update/UpdateTestSupport.h"
#include "text/Cp932.h"
#include "update/FetchState.h"
#include "update/PostalUpdate.h"
#include "update/UpdateError.h"

using namespace brevanto;

namespace {

// Every file in the folder and its bytes: equal snapshots mean nothing was
// changed, added or left behind.
std::map<std::string, std::string> Snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& name : dir.Entries()) files[name] = ReadFileBytes(dir.Path(name));
  return files;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool Finds(TqvKadrel& store, const std::string& code) {
  return store.Search(code, SearchMode::Code7, SearchScope::Both) == SearchResult::Ok && store.Results().Count() > 0;
}

class Update : public ::testing::Test {
 protected:
  void SetUp() override {
    PublishMonth(served, false, MonthSize::Small);
    source.AreaUrl = server.Url("/files/utf_ken_all.zip");
    source.OrgUrl = server.Url("/files/jigyosyo.zip");
    limits.MaxBytes = kMaxArchiveBytes;
    limits.ConnectSeconds = limits.StallSeconds = 2;
    // Months of a few records: the record counts are checked below.
    LowerFloors(source);
  }

  TempDir served, data;
  TPostalServer server{served.Path()};
  TUpdateSource source;
  TFetchLimits limits;
};

TEST_F(Update, TakesANewerMonthAndLeavesTheSameMonthAlone) {
  // An empty folder gets May whole.
  TUpdateOutcome first = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(first.AreaFetched);
  EXPECT_TRUE(first.OrgFetched);
  EXPECT_EQ(first.Written, LoadStatus::Both);
  EXPECT_EQ(first.AreaDate, "2026-05-22");
  EXPECT_EQ(first.OrgDate, "2026-05-26");
  {
    TqvKadrel store(data.Path());
    EXPECT_TRUE(Finds(store, "1000002"));
    EXPECT_FALSE(Finds(store, "1000004"));
  }

  // Asked again, the server answers 304: nothing is written or touched (a
  // save would put a new file, with a new inode, in place).
  const auto may = Snapshot(data);
  const ino_t areaInode = Inode(data.Path(kAreaFileName)), stateInode = Inode(data.Path(kFetchStateFileName));
  EXPECT_FALSE(NewerDataPublished(data.Path(), source, limits));
  const TUpdateOutcome again = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(again.Current());
  EXPECT_EQ(again.Written, LoadStatus::None);
  EXPECT_EQ(again.AreaDate, "2026-05-22");
  EXPECT_EQ(Snapshot(data), may);
  EXPECT_EQ(Inode(data.Path(kAreaFileName)), areaInode);
  EXPECT_EQ(Inode(data.Path(kFetchStateFileName)), stateInode);

  // June: a record gone, one new, an organization added.
  PublishMonth(served, true, MonthSize::Small);
  EXPECT_TRUE(NewerDataPublished(data.Path(), source, limits));
  const TUpdateOutcome june = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(june.AreaFetched && june.OrgFetched);
  EXPECT_EQ(june.AreaDate, "2026-06-26");
  EXPECT_EQ(june.OrgDate, "2026-06-26");
  TqvKadrel store(data.Path());
  EXPECT_FALSE(Finds(store, "1000002"));
  EXPECT_TRUE(Finds(store, "1000004"));
  EXPECT_EQ(store.OrgCount(), 3);
  EXPECT_EQ(store.AreaDate(), "2026-06-26");
  // Only the data files, their date, readings, town index and validators.
  for (const auto& name : data.Entries()) EXPECT_NE(name[0], '.') << name;
}

TEST_F(Update, DataImportedByHandSinceIsFetchedWhole) {
  UpdatePostalData(data.Path(), source, limits);
  // A date that is no longer the one the validators were kept for.
  data.Write(kDateFileName, "KadrelA.txt 2026-04-01\r\nKadrelO.txt 2026-05-26\r\n");
  const TUpdateOutcome out = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(out.AreaFetched);
  EXPECT_FALSE(out.OrgFetched);
  EXPECT_EQ(out.AreaDate, "2026-05-22");
}

TEST_F(Update, ARedirectIsFollowed) {
  source.AreaUrl = server.Url("/redirect/utf_ken_all.zip");
  const TUpdateOutcome out = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(out.AreaFetched);
  EXPECT_EQ(out.AreaDate, "2026-05-22");
}

// Each failure, of the area's download or of the organizations' after the
// area's was taken, ends with its kind of error, the folder as it was and
// nothing left behind.
TEST_F(Update, EachFailureLeavesTheDataAsItWas) {
  UpdatePostalData(data.Path(), source, limits);
  PublishMonth(served, true, MonthSize::Small);  // so that a download that works would change the data
  served.Write("not-a-zip.zip", "<html>login</html>");
  TempDir certs;
  const bool tls = MakeSelfSignedCert(certs);
  std::unique_ptr<TPostalServer> tlsServer;
  if (tls) {
    tlsServer = std::make_unique<TPostalServer>(served.Path(), certs.Path("cert.pem"), certs.Path("key.pem"));
    tlsServer->SetTls();
  }
  struct Case {
    const char* name;
    std::string url;
    UpdateErrorKind kind;
    unsigned long long maxBytes = kMaxArchiveBytes;
    std::string says = "";  // a part of the sentence
  };
  // A CSV file the import cannot take: a character CP932 cannot hold.
  WriteZip(served.Path("bad-line.zip"), "utf_ken_all.csv",
           kMayArea +
               "13101,\"100  "
               "\",\"1000009\",\"ア\",\"ア\",\"ア\",\"東京都\",\"千代田区\",\"\xF0\x9F\x98\x80\",0,0,0,0,0,0\r\n",
           "2026-06-26");
  const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/utf_ken_all.zip";
  std::vector<Case> cases{
      {"closed port", closed, UpdateErrorKind::NoConnection},
      // A label longer than DNS allows: the resolver fails it without sending a
      // query, so that the test stays on this machine.
      {"name that does not resolve", "http://" + std::string(70, 'x') + ".invalid/utf_ken_all.zip",
       UpdateErrorKind::NoConnection},
      {"404", server.Url("/status/404"), UpdateErrorKind::ServerError},
      {"500", server.Url("/status/500"), UpdateErrorKind::ServerError},
      {"server that never answers", server.Url("/hang"), UpdateErrorKind::TimedOut},
      {"body cut off", server.Url("/cut"), UpdateErrorKind::Cut},
      {"endless body", server.Url("/endless"), UpdateErrorKind::TooLarge, 1 << 20},
      {"announced length over the limit", server.Url("/files/utf_ken_all.zip"), UpdateErrorKind::TooLarge, 100},
      {"captive portal's page", server.Url("/portal"), UpdateErrorKind::NotArchive},
      {"not a zip", server.Url("/files/not-a-zip.zip"), UpdateErrorKind::NotArchive},
      {"the other archive", server.Url("/files/jigyosyo.zip"), UpdateErrorKind::NotArchive},
      {"redirect loop", server.Url("/loop"), UpdateErrorKind::TooManyRedirects},
      // The server's redirect is at fault, not the person's address.
      {"redirect to a file", server.Url("/goto/file:///etc/passwd"), UpdateErrorKind::BadRedirect, kMaxArchiveBytes,
       "の転送先「file:///etc/passwd」は"},
      // Four bytes a second passes the stall limit; the time limit (2 s
      // here) ends it.
      {"a drip", server.Url("/drip"), UpdateErrorKind::TimedOut, kMaxArchiveBytes, "制限時間（2 秒）"},
      // Named by the address, never by the hidden download.
      {"a line the import cannot take", server.Url("/files/bad-line.zip"), UpdateErrorKind::BadCsv, kMaxArchiveBytes,
       "「" + server.Url("/files/bad-line.zip") + "」から届いた CSV ファイルを取り込めませんでした（3 行目"},
      {"not http", "ftp://127.0.0.1/utf_ken_all.zip", UpdateErrorKind::BadAddress},
      {"file address", "file:///etc/passwd", UpdateErrorKind::BadAddress},
  };
  if (tls) cases.push_back({"TLS error", tlsServer->Url("/files/utf_ken_all.zip"), UpdateErrorKind::Tls});
  const auto before = Snapshot(data);
  for (const auto& c : cases) {
    for (const bool asOrg : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (asOrg ? " (organizations)" : " (area)"));
      TUpdateSource s = source;
      (asOrg ? s.OrgUrl : s.AreaUrl) = c.url;
      // An archive of the areas is the wrong one for the organizations.
      if (asOrg && (c.kind == UpdateErrorKind::BadCsv || c.url.find("jigyosyo") != std::string::npos)) continue;
      TFetchLimits l = limits;
      l.MaxBytes = c.maxBytes;
      l.ConnectSeconds = l.StallSeconds = 1;
      l.TotalSeconds = 2;
      try {
        UpdatePostalData(data.Path(), s, l);
        ADD_FAILURE() << "no error";
      } catch (const TUpdateError& e) {
        EXPECT_EQ(e.Kind(), c.kind) << e.what();
        const std::string message = e.what();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("/."), std::string::npos) << message;
        EXPECT_TRUE(IsUtf8(message) && message.size() > 3 && message.compare(message.size() - 3, 3, "。") == 0)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
      }
      EXPECT_EQ(Snapshot(data), before);
    }
  }
  if (!tls) GTEST_SKIP() << "openssl could not make a certificate: the TLS case was not run";
}

// A mirror's password in its address is sent, but never shown in a message
// nor kept beside the data.
TEST_F(Update, APasswordInTheAddressIsNeverWrittenOut) {
  const auto withPassword = [this](const std::string& path) {
    std::string url = server.Url(path);
    return url.insert(url.find("://") + 3, "reader:s3cret@");
  };
  source.AreaUrl = withPassword("/files/utf_ken_all.zip");
  UpdatePostalData(data.Path(), source, limits);
  const std::string state = ReadFileBytes(data.Path(kFetchStateFileName));
  EXPECT_NE(state.find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(state.find("s3cret"), std::string::npos);
  // A "#" or "?" in the password (which belongs percent-encoded) ends no
  // part of what is cut.
  for (const std::string password : {"s3cret", "s3#cret", "s3?cret"}) {
    SCOPED_TRACE(password);
    std::string url = server.Url("/status/404");
    source.AreaUrl = url.insert(url.find("://") + 3, "reader:" + password + "@");
    try {
      UpdatePostalData(data.Path(), source, limits);
      ADD_FAILURE() << "no error";
    } catch (const TUpdateError& e) {
      EXPECT_EQ(std::string(e.what()).find("cret"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
    }
  }
}

// A fetched set is held against the data it would replace: a set far
// smaller or larger than the data, or than the country, and an older month,
// are refused before anything is written.
TEST_F(Update, SetsThatWouldMakeTheDataWorseAreRefused) {
  source = TUpdateSource();  // the country's floors
  source.AreaUrl = server.Url("/files/utf_ken_all.zip");
  source.OrgUrl = "";
  // Data of the country's size (120,002 areas).
  const std::string country = kMayArea + FillerAreas(120000);
  WriteZip(served.Path("utf_ken_all.zip"), "utf_ken_all.csv", country, "2026-05-22");
  UpdatePostalData(data.Path(), source, limits);
  const auto before = Snapshot(data);
  limits.StallSeconds = 30;  // the server reads the largest archive whole before it answers
  const auto lines = [&country](size_t n) {
    size_t end = 0;
    for (size_t i = 0; i < n; ++i) end = country.find('\n', end) + 1;
    return country.substr(0, end);
  };
  const struct {
    const char* name;
    std::function<std::string()> text;
    const char* date;
    bool org;
    std::string says;
  } cases[] = {
      {"ten rows", [&] { return lines(10); }, "2026-06-26", false,
       "は 10 行で、地域の郵便番号（全国で約 12 万件）のデータとしては少なすぎる"},
      {"fewer than half the data", [&] { return lines(55000); }, "2026-06-26", false,
       "は 55000 行で、今のデータ（120002 件）の半分に満たない"},
      {"more than one and a half times the data", [&] { return country + lines(70000); }, "2026-06-26", false,
       "は 190002 行で、今のデータ（120002 件）の 1.5 倍を超える"},
      {"twelve times the country",
       [&] {
         std::string text;
         for (int i = 0; i < 12; ++i) text += country;
         return text;
       },
       "2026-06-26", false, "は 250000 行を超え、地域の郵便番号（全国で約 12 万件）のデータとしては多すぎる"},
      {"an older month", [&] { return country; }, "2026-04-24", false,
       "のデータ（2026-04-24）は今のデータ（2026-05-22）より古い月のもの"},
      {"ten organizations", [&] { return FillerOrgs(10); }, "2026-06-26", true,
       "は 10 行で、事業所の郵便番号（全国で約 2 万件）のデータとしては少なすぎる"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.org ? "candidate-org.zip" : "candidate.zip";
    // The large ones stored, as they are written faster.
    WriteZip(served.Path(name), c.org ? "JIGYOSYO.CSV" : "utf_ken_all.csv", c.text(), c.date, true);
    TUpdateSource s = source;
    if (c.org) s.AreaUrl = "";
    (c.org ? s.OrgUrl : s.AreaUrl) = server.Url("/files/" + name);
    try {
      UpdatePostalData(data.Path(), s, limits);
      ADD_FAILURE() << "taken";
    } catch (const TUpdateError& e) {
      EXPECT_EQ(e.Kind(), UpdateErrorKind::Refused);
      EXPECT_EQ(std::string(e.what()).rfind("「" + server.Url("/files/" + name) + "」", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    // Nothing written, nothing left, the other set untouched too.
    EXPECT_EQ(Snapshot(data), before);
    ::unlink(served.Path(name).c_str());
  }

  // Asked for, the older month is taken, and the outcome says what it replaced.
  WriteZip(served.Path("older.zip"), "utf_ken_all.csv", country, "2026-04-24");
  source.AreaUrl = server.Url("/files/older.zip");
  source.AllowOlder = true;
  const TUpdateOutcome out = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(out.AreaFetched);
  EXPECT_EQ(out.AreaDate, "2026-04-24");
  EXPECT_EQ(out.AreaRolledBackFrom, "2026-05-22");
  EXPECT_EQ(out.OrgRolledBackFrom, "");
}

// Only https stays https: a redirect to plain http is refused, named as the
// server's doing. An http address may go on to https.
TEST_F(Update, AnHttpsDownloadNeverGoesOnOverHttp) {
  TempDir certs;
  if (!MakeSelfSignedCert(certs)) GTEST_SKIP() << "openssl could not make a certificate";
  TPostalServer tlsServer(served.Path(), certs.Path("cert.pem"), certs.Path("key.pem"));
  tlsServer.SetTls();
  limits.CaFile = certs.Path("cert.pem");
  // The secure server itself is trusted and answers.
  source.AreaUrl = tlsServer.Url("/redirect/utf_ken_all.zip");
  EXPECT_TRUE(UpdatePostalData(data.Path(), source, limits).AreaFetched);

  PublishMonth(served, true, MonthSize::Small);
  const auto before = Snapshot(data);
  const std::string plain = server.Url("/files/utf_ken_all.zip");
  source.AreaUrl = tlsServer.Url("/goto/" + plain);
  try {
    UpdatePostalData(data.Path(), source, limits);
    ADD_FAILURE() << "followed to http";
  } catch (const TUpdateError& e) {
    EXPECT_EQ(e.Kind(), UpdateErrorKind::InsecureRedirect);
    EXPECT_EQ(std::string(e.what()), "「" + source.AreaUrl + "」が暗号化されない http のアドレス「" + plain +
                                         "」へ転送されたため、ダウンロードを打ち切りました。");
  }
  EXPECT_EQ(Snapshot(data), before);

  source.AreaUrl = server.Url("/goto/" + tlsServer.Url("/files/utf_ken_all.zip"));
  EXPECT_TRUE(UpdatePostalData(data.Path(), source, limits).AreaFetched);
}

// A readings file that cannot be written fails the update: no validators
// are kept for the set, so the next update fetches it again.
TEST_F(Update, AReadingsFileThatCannotBeWrittenIsAFailure) {
  UpdatePostalData(data.Path(), source, limits);
  PublishMonth(served, true, MonthSize::Small);
  ::unlink(data.Path(kAreaReadingsFileName).c_str());
  ASSERT_EQ(::mkdir(data.Path(kAreaReadingsFileName).c_str(), 0755), 0);
  try {
    UpdatePostalData(data.Path(), source, limits);
    ADD_FAILURE() << "no error";
  } catch (const TUpdateError& e) {
    EXPECT_EQ(e.Kind(), UpdateErrorKind::DataFile);
    EXPECT_NE(
        std::string(e.what()).find("データファイル「" + data.Path(kAreaReadingsFileName) + "」を書き込めませんでした"),
        std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ReadFileBytes(data.Path(kFetchStateFileName)).find("2026-06-26"), std::string::npos);
  ASSERT_EQ(::rmdir(data.Path(kAreaReadingsFileName).c_str()), 0);
  const TUpdateOutcome again = UpdatePostalData(data.Path(), source, limits);
  EXPECT_TRUE(again.AreaFetched);
  EXPECT_TRUE(FileFound(data.Path(kAreaReadingsFileName)));
  for (const auto& name : data.Entries()) EXPECT_NE(name[0], '.') << name;
}

// A validator too long to send back is not kept: the next update asks
// without it and works (sent back, this server answers 431).
TEST_F(Update, AnOverlongEtagIsNotKept) {
  source.AreaUrl = server.Url("/longetag/utf_ken_all.zip");
  EXPECT_TRUE(UpdatePostalData(data.Path(), source, limits).AreaFetched);
  const std::string state = ReadFileBytes(data.Path(kFetchStateFileName));
  EXPECT_LT(state.size(), 1000u) << state.size();
  EXPECT_NE(state.find("GMT"), std::string::npos);  // the Last-Modified is kept
  EXPECT_NO_THROW(UpdatePostalData(data.Path(), source, limits));
  // Nor is one kept by an earlier version sent.
  data.Write(kFetchStateFileName,
             "KadrelA.txt\t" + source.AreaUrl + "\t2026-05-22\t\"" + std::string(70000, 'x') + "\"\t\n");
  EXPECT_NO_THROW(UpdatePostalData(data.Path(), source, limits));
}

TEST(UpdateAddresses, BothEmptyIsAnErrorNotCurrent) {
  TempDir data;
  TUpdateSource none;
  none.AreaUrl = none.OrgUrl = "";
  try {
    UpdatePostalData(data.Path(), none, TFetchLimits());
    ADD_FAILURE() << "no error";
  } catch (const TUpdateError& e) {
    EXPECT_EQ(std::string(e.what()), "地域と事業所のアドレスがどちらも空のため、更新するデータがありません。");
  }
  EXPECT_TRUE(data.Entries().empty());
}

TEST_F(Update, StoppingTheDownloadChangesNothing) {
  UpdatePostalData(data.Path(), source, limits);
  PublishMonth(served, true, MonthSize::Small);
  const auto before = Snapshot(data);
  try {
    UpdatePostalData(data.Path(), source, limits,
                     [](UpdateStep step, auto, auto) { return step != UpdateStep::FetchOrg; });
    ADD_FAILURE() << "not stopped";
  } catch (const TUpdateError& e) {
    EXPECT_EQ(e.Kind(), UpdateErrorKind::Cancelled);
  }
  EXPECT_EQ(Snapshot(data), before);
}

TEST_F(Update, RemovesWhatAKilledRunLeft) {
  UpdatePostalData(data.Path(), source, limits);
  data.Write(".utf_ken_all.zip.Ab12Cd", "half a download");
  data.Write(".jigyosyo.zip.Zz99Yy", "half a download");
  data.Write("utf_ken_all.zip.keep", "not ours");
  UpdatePostalData(data.Path(), source, limits);
  EXPECT_FALSE(FileFound(data.Path(".utf_ken_all.zip.Ab12Cd")));
  EXPECT_FALSE(FileFound(data.Path(".jigyosyo.zip.Zz99Yy")));
  EXPECT_TRUE(FileFound(data.Path("utf_ken_all.zip.keep")));
}

TEST_F(Update, DataShippedWithoutValidatorsIsNewerOnlyWhenTheServersFileIsMuchLater) {
  // The data of the May files, imported by hand: no validators kept.
  UpdatePostalData(data.Path(), source, limits);
  ::unlink(data.Path(kFetchStateFileName).c_str());
  struct Case {
    const char* name;
    time_t published;
    bool newer;
  } cases[] = {
      {"published days after the data", 1780000000 /* 2026-05-28 */, false},
      {"published a month later", 1782700000 /* 2026-06-29 */, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"utf_ken_all.zip", "jigyosyo.zip"}) {
      const timespec times[2] = {{c.published, 0}, {c.published, 0}};
      ::utimensat(AT_FDCWD, served.Path(name).c_str(), times, 0);
    }
    EXPECT_EQ(NewerDataPublished(data.Path(), source, limits), c.newer);
  }
}

}  // namespace
