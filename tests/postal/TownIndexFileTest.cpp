// The town index's file beside the area data: the store reads it when it
// was made from the very data loaded, and whatever else lies in its place
// (nothing, a cut or stale file, a FIFO, a device, a huge sparse file) it
// leaves alone at once and answers the same from an index it builds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "files/DataFileNames.h"
#include "files/FileReading.h"
#include "files/StoreError.h"
#include "postal/Kadrel.h"
#include "postal/address/AddressResolver.h"
#include "postal/address/TownIndexFile.h"
#include "postal/address/TownIndexLayout.h"
#include "postal/import/ImportSession.h"
#include "tests/TempDir.h"
#include "text/Cp932.h"

using namespace brevanto;
using namespace brevanto::address;

namespace {

std::string S(const char* utf8) { return Utf8ToCp932(utf8); }

// Municipalities found from their own records, a town split by its notes,
// a building's floors, a village that is one record, Kyoto's streets and a
// note that KEN_ALL.CSV cut over two lines.
std::string AreaText() {
  const char* records[][2] = {
      {"0600000", "北海道札幌市中央区"},
      {"0600042", "北海道札幌市中央区大通西(1〜19丁目"},
      {"0600042", "北海道札幌市中央区20丁目)"},
      {"1000000", "東京都千代田区"},
      {"1000005", "東京都千代田区丸の内"},
      {"1006890", "東京都千代田区丸の内JPタワー(地階・階層不明)"},
      {"1006801", "東京都千代田区丸の内JPタワー(1階)"},
      {"1010022", "東京都千代田区神田練塀町"},
      {"1000301", "東京都利島村利島村一円"},
      {"3800000", "長野県長野市"},
      {"3800001", "長野県長野市本町(1〜3丁目)"},
      {"3800002", "長野県長野市本町(その他)"},
      {"6040000", "京都府京都市中京区"},
      {"6040925", "京都府京都市中京区上本能寺前町"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + S(r[1]) + "\r\n";
  return text;
}

const char* const kAddresses[] = {
    "東京都千代田区丸の内1-9-1",        "千代田区丸の内1-9-1 JPタワー 1F", "千代田区丸の内1-9-1 JPタワー 5F",
    "千代田区神田練塀町3",              "千代田区神田須田町1",             "東京都利島村248",
    "長野市本町2丁目",                  "長野市本町5丁目",                 "長野市本町",
    "京都市中京区寺町通御池上る上本能寺前町488", "札幌市中央区大通西20丁目",  "大阪府大阪市北区梅田",
};

// Each answer as its kind and result lines, for comparing two stores.
std::vector<std::string> Answers(const TqvKadrel& store) {
  std::vector<std::string> out;
  for (const char* a : kAddresses) {
    const AddressAnswer answer = store.ResolveAddress(S(a));
    std::string line = std::to_string(static_cast<int>(answer.kind));
    for (uint32_t r : answer.records) line += " | " + store.AreaResultLine(r);
    out.push_back(line);
  }
  return out;
}

// The bytes of the file with `T` written at `at`.
template <class T>
std::string Patched(std::string bytes, size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
  return bytes;
}

// The file the import writes of an index's block: the block, then
// "BRVTCRC1", the block's CRC-32 in little-endian order and four zero bytes.
std::string FileOf(const std::string& block) {
  std::string file = block + "BRVTCRC1";
  const uint32_t crc = brevanto::Crc32(block);
  for (int i = 0; i < 4; ++i) file += static_cast<char>((crc >> (8 * i)) & 0xFF);
  return file + std::string(4, '\0');
}

}  // namespace

TEST(TownIndexFile, IsReadOnlyWhenMadeFromTheDataLoadedAndAnswersTheSameOtherwise) {
  const std::string area = AreaText();
  const std::string good(TownIndex(area).Bytes());
  using Layout = TownIndexLayout;
  Layout::Header header;
  std::memcpy(&header, good.data(), sizeof header);
  ASSERT_GT(header.towns.count, 0u);
  ASSERT_GT(header.joined.count, 0u);
  const size_t firstTown = header.towns.at;

  std::string otherArea = area;  // the same size, one code changed
  otherArea[otherArea.find(S("1000005"))] = '2';
  const std::string olderArea = area.substr(0, area.rfind(S("6040925")));

  using Make = std::function<void(const TempDir&, const std::string& path)>;
  // A block written as the import writes it, its own CRC after it.
  auto writes = [](std::string block) -> Make {
    return [block](const TempDir&, const std::string& path) { std::ofstream(path, std::ios::binary) << FileOf(block); };
  };
  auto writesRaw = [](std::string bytes) -> Make {
    return [bytes](const TempDir&, const std::string& path) { std::ofstream(path, std::ios::binary) << bytes; };
  };
  // One bit changed in each of the first 101 towns' entries (16 bytes a
  // town), after the import wrote the file: the structure still holds.
  std::string flipped = FileOf(good);
  for (size_t t = 0; t < 101 && t < header.towns.count; ++t) flipped[firstTown + 16 * t + 12] ^= 0x04;
  struct Row {
    const char* name;
    Make make;
    bool read;
  } rows[] = {
      {"as the import wrote it", writes(good), true},
      {"missing", [](const TempDir&, const std::string&) {}, false},
      {"empty", writes(""), false},
      {"cut in half", writes(good.substr(0, good.size() / 2)), false},
      {"cut inside its header", writes(good.substr(0, 20)), false},
      {"one byte more", writesRaw(FileOf(good) + "x"), false},
      {"without its CRC, as an earlier version wrote it", writesRaw(good), false},
      {"one bit changed in towns' entries", writesRaw(flipped), false},
      {"its CRC changed", writesRaw(Patched(FileOf(good), good.size() + 8, uint32_t{0})), false},
      {"made from other data of the same size", writes(std::string(TownIndex(otherArea).Bytes())), false},
      {"older than the data", writes(std::string(TownIndex(olderArea).Bytes())), false},
      {"made by an earlier version", writes(Patched(good, offsetof(Layout::Header, version), kTownIndexVersion - 1)),
       false},
      {"another byte order", writes(Patched(good, offsetof(Layout::Header, byteOrder), uint32_t{0x04030201})), false},
      {"a town's name outside the file", writes(Patched(good, firstTown + 4, int32_t{0x7ffffff0})), false},
      {"a town's record past the records", writes(Patched(good, firstTown, uint32_t{999999})), false},
      {"the right size of garbage", writes(std::string(good.size(), '\x5a')), false},
      {"a FIFO", [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, false},
      {"/dev/zero", [](const TempDir&, const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       false},
      {"a 2 GB sparse file",
       [](const TempDir&, const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
         ::close(fd);
       },
       false},
      {"a folder", [](const TempDir&, const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }, false},
  };

  TempDir reference;
  reference.Write(kAreaFileName, area);
  const std::vector<std::string> want = Answers(TqvKadrel(reference.Path()));
  ASSERT_EQ(want.size(), std::size(kAddresses));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir data;
    data.Write(kAreaFileName, area);
    const std::string path = data.Path(kAreaTownsFileName);
    r.make(data, path);
    TqvKadrel store(data.Path());
    const std::optional<TownIndex> read = ReadTownIndexFile(path, store.AreaText().Text(),
                                                         store.AreaText().Fingerprint());
    EXPECT_EQ(read.has_value(), r.read);
    if (read) {
      EXPECT_EQ(read->Bytes(), good);
    }
    // Read ahead only when the file is fit; never built ahead.
    EXPECT_EQ(store.ReadAddressIndex(), r.read);
    EXPECT_EQ(store.ReadAddressIndex(), r.read);
    EXPECT_EQ(Answers(store), want);
    EXPECT_TRUE(store.ReadAddressIndex());  // built by the first answer
  }
}

// The import writes the index of the data file it wrote, and an index that
// cannot be written costs only the file: the data files are imported.
TEST(TownIndexFile, TheImportWritesItAndGoesOnWithoutIt) {
  TempDir source;
  // One record as KEN_ALL.CSV writes it.
  source.Write("KEN_ALL.CSV", S("13101,\"100  \",\"1000005\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾏﾙﾉｳﾁ\",\"東京都\",\"千代田区\","
                                "\"丸の内\",0,0,0,0,0,0\r\n13101,\"100  \",\"1000000\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"\","
                                "\"東京都\",\"千代田区\",\"\",0,0,0,0,0,0\r\n"));
  TempDir data;
  ASSERT_EQ(TqvKadrel::ImportInto(data.Path(), source.Path("KEN_ALL.CSV"), ""), LoadStatus::AreaOnly);
  const TqvKadrel store(data.Path());
  const std::optional<TownIndex> read = ReadTownIndexFile(data.Path(kAreaTownsFileName), store.AreaText().Text(),
                                                         store.AreaText().Fingerprint());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Bytes(), TownIndex(store.AreaText().Text()).Bytes());

  TempDir blocked;
  ASSERT_EQ(::mkdir(blocked.Path(kAreaTownsFileName).c_str(), 0755), 0);
  blocked.Write(std::string(kAreaTownsFileName) + "/inside", "x");  // not replaceable by a file
  EXPECT_EQ(TqvKadrel::ImportInto(blocked.Path(), source.Path("KEN_ALL.CSV"), ""), LoadStatus::AreaOnly);
  const TqvKadrel imported(blocked.Path());
  EXPECT_EQ(imported.AreaCount(), 2);
  const AddressAnswer a = imported.ResolveAddress(S("千代田区丸の内1-9-1"));
  ASSERT_EQ(a.records.size(), 1u);
  EXPECT_EQ(imported.AreaResultLine(a.records[0]), S("1000005 東京都千代田区丸の内"));
  {
    ImportSession session(blocked.Path(), {});
    EXPECT_THROW(session.WriteTownIndex(), StoreError);
  }
}

// What does not fit a town's 16 bytes: a floor beyond ±2047 is read from
// the note, and a name longer than 64 KiB (which nobody writes) leaves its
// town out without disturbing the others.
TEST(TownIndex, KeepsWhatDoesNotFitItsFields) {
  std::string longName;
  for (int i = 0; i < 33000; ++i) longName += S("長");
  const char* records[][2] = {
      {"1000000", "東京都千代田区"},
      {"1006890", "東京都千代田区丸の内タワー(地階・階層不明)"},
      {"1006801", "東京都千代田区丸の内タワー(1階)"},
      {"1006899", "東京都千代田区丸の内タワー(3000階)"},
      {"1000005", "東京都千代田区丸の内"},
  };
  std::string text;
  for (const auto& r : records) text += S(r[0]) + "\r\n" + S(r[1]) + "\r\n";
  text += S("1000099") + "\r\n" + S("東京都千代田区") + longName + "\r\n";
  const AddressResolver resolver(text);
  const auto& municipalities = resolver.Index().Municipalities();
  ASSERT_EQ(municipalities.size(), 1u);
  std::vector<std::pair<std::string, long>> floors;
  for (const TownEntry& e : municipalities[0].Towns())
    if (e.Kind() == NoteKind::Floor) floors.emplace_back(resolver.Index().Code(e.Record()), e.Floor());
  EXPECT_EQ(floors, (std::vector<std::pair<std::string, long>>{{"1006801", 1}, {"1006899", 3000}}));
  EXPECT_EQ(municipalities[0].Towns().size(), 4u);  // the long name left out
  for (const auto& [written, code] : {std::pair{"千代田区丸の内1-1 丸の内タワー 3000F", "1006899"},
                                      std::pair{"千代田区丸の内1-1 丸の内タワー 1F", "1006801"},
                                      std::pair{"千代田区丸の内1-1", "1000005"}}) {
    SCOPED_TRACE(written);
    const AddressAnswer a = resolver.Resolve(S(written));
    ASSERT_EQ(a.records.size(), 1u);
    EXPECT_EQ(resolver.Index().Code(a.records[0]), code);
  }
}

// Memory running out while the file is read is no error: the reader gives
// nothing, and the caller builds the index as it would without the file.
TEST(TownIndexFile, NoMemoryToReadItIsNoError) {
  std::string area;  // an area file whose index takes some megabytes
  area += S("1000000\r\n東京都千代田区\r\n");
  for (int i = 0; i < 60000; ++i) area += S("1000001\r\n東京都千代田区町") + std::to_string(i) + "\r\n";
  TempDir data;
  const std::string path = data.Path(kAreaTownsFileName);
  SaveTownIndexFile(path, TownIndex(area));
  ASSERT_TRUE(ReadTownIndexFile(path, area, FingerprintOf(area)).has_value());
  const pid_t child = ::fork();
  if (child == 0) {
    // Room for what the process holds now and little more: not for the file.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit tight{now + (256 << 10), now + (256 << 10)};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &tight) != 0) ::_exit(3);
    ::_exit(ReadTownIndexFile(path, area, FingerprintOf(area)).has_value() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader died: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
