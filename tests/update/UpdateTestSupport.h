// What the update tests share: the stand-in download server on 127.0.0.1
// (postal_server.py, run as a child process) and small archives in the
// postal service's form, for two months of data.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "update/PostalUpdate.h"

extern char** environ;

// The server, serving the files of `folder`; stopped when this object goes.
class TPostalServer {
 public:
  explicit TPostalServer(const std::string& folder, const std::string& cert = "", const std::string& key = "") {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> args{"python3", BREVANTO_POSTAL_SERVER, folder};
    if (!cert.empty()) args.insert(args.end(), {"--tls", cert, key});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The TLS server's complaints about refused handshakes are expected.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(out[0]);
      throw std::runtime_error("cannot start python3 for the test server");
    }
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the test server did not start");
  }
  ~TPostalServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  TPostalServer(const TPostalServer&) = delete;
  TPostalServer& operator=(const TPostalServer&) = delete;

  std::string Url(const std::string& path) const {
    return std::string(cert_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  void SetTls() { cert_ = true; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool cert_ = false;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
inline int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// Writes a zip archive holding `text` as `entry`, modified at noon of `date`
// ("YYYY-MM-DD"), as the postal service packs its files.
inline void WriteZip(const std::string& path, const std::string& entry, const std::string& text,
                     const std::string& date, bool stored = false) {
  std::tm tm{};
  tm.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(date.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(date.substr(8, 2));
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const time_t when = std::mktime(&tm);
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("cannot create a zip archive");
  zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
  const zip_int64_t i = zip_file_add(z, entry.c_str(), s, ZIP_FL_ENC_UTF_8);
  if (stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), when, 0);
  if (zip_close(z) != 0) throw std::runtime_error("cannot write a zip archive");
}

// Two months of the postal service's files (the UTF-8 edition of the area
// codes, the organizations): in June 1000002 (皇居外苑) is gone and 1000004
// (大手町) is new, and a third organization is added (no more than one and a
// half times May's, which an update would refuse).
// clang-format off: one record a line, as in the postal service's files
const std::string kMayArea =
    "13101,\"100  "
    "\",\"1000001\",\"トウキョウト\",\"チヨダク\",\"チヨダ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"
    "13101,\"100  "
    "\",\"1000002\",\"トウキョウト\",\"チヨダク\",\"コウキョガイエン\",\"東京都\",\"千代田区\",\"皇居外苑\",0,0,"
    "0,0,0,0\r\n";
const std::string kJuneArea =
    "13101,\"100  "
    "\",\"1000001\",\"トウキョウト\",\"チヨダク\",\"チヨダ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n"
    "13101,\"100  "
    "\",\"1000004\",\"トウキョウト\",\"チヨダク\",\"オオテマチ\",\"東京都\",\"千代田区\",\"大手町\",0,0,0,0,0,"
    "0\r\n";
const std::string kMayOrg =
    "13101,\"ﾆﾎﾝｼﾖｳｼﾞ\",\"日本商事\",\"東京都\",\"千代田区\",\"大手町\",\"１－１\",\"1008798\",\"100  "
    "\",\"大手町\",0,0,0\r\n"
    "13101,\"ﾆﾎﾝｷﾞﾝｺｳ\",\"日本銀行\",\"東京都\",\"中央区\",\"日本橋本石町\",\"２－１－１\",\"1038660\",\"103  "
    "\",\"日本橋\",0,0,0\r\n";
const std::string kJuneOrg = kMayOrg +
                             "13101,\"ｶ)ｴｲﾋﾞｰｼｰ\",\"株式会社　ＡＢＣ\",\"東京都\",\"千代田区\",\"丸の内\","
                             "\"１丁目２－３\",\"1008799\",\"100  \",\"丸の内\","
                             "0,0,0\r\n";
// clang-format on

// An update refuses a set smaller than the whole country could be, so each
// month is the records above and as many more as that takes: towns of
// 札幌市中央区 with codes 0600000 on, and organizations with codes 0700000 on.
constexpr size_t kFillerAreas = brevanto::kAreaRecordsFloor;
constexpr size_t kFillerOrgs = brevanto::kOrgRecordsFloor;

inline std::string FillerAreas(size_t count, size_t from = 0) {
  std::string text;
  text.reserve(count * 120);
  for (size_t i = from; i < from + count; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%07zu", 600000 + i);
    text += std::string("01101,\"060  \",\"") + code +
            "\",\"ホッカイドウ\",\"サッポロシチュウオウク\",\"シケン\",\"北海道\",\"札幌市中央区\",\"試験\",0,0,0,0,0,"
            "0\r\n";
  }
  return text;
}

inline std::string FillerOrgs(size_t count) {
  std::string text;
  text.reserve(count * 150);
  for (size_t i = 0; i < count; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%07zu", 700000 + i);
    text += std::string("01101,\"ｼｹﾝｼﾖｳｼﾞ\",\"試験商事\",\"北海道\",\"札幌市中央区\",\"北一条西\",\"２丁目\",\"") +
            code + "\",\"070  \",\"札幌中央\",0,0,0\r\n";
  }
  return text;
}

// The months as an update with the country's floors takes them, or only
// the records above, for tests that lower the floors (TUpdateSource's
// MinAreaRecords and MinOrgRecords) and run faster.
enum class MonthSize { Country, Small };

inline void LowerFloors(brevanto::TUpdateSource& source) { source.MinAreaRecords = source.MinOrgRecords = 1; }

// Puts one month's archives into the server's folder.
inline void PublishMonth(const TempDir& served, bool june, MonthSize size = MonthSize::Country) {
  const bool country = size == MonthSize::Country;
  WriteZip(served.Path("utf_ken_all.zip"), "utf_ken_all.csv",
           (june ? kJuneArea : kMayArea) + (country ? FillerAreas(kFillerAreas) : std::string()),
           june ? "2026-06-26" : "2026-05-22");
  WriteZip(served.Path("jigyosyo.zip"), "JIGYOSYO.CSV",
           (june ? kJuneOrg : kMayOrg) + (country ? FillerOrgs(kFillerOrgs) : std::string()),
           june ? "2026-06-26" : "2026-05-26");
}

// Makes a self-signed certificate for 127.0.0.1 with openssl; false when it cannot.
inline bool MakeSelfSignedCert(const TempDir& dir) {
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
      "-keyout '" +
      dir.Path("key.pem") + "' -out '" + dir.Path("cert.pem") + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}
