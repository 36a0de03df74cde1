// Listing a downloaded archive's entries with minizip.
#include "update/ArchiveCheck.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "postal/import/ImportSource.h"
#include "update/UpdateError.h"

namespace brevanto {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

struct UnzCloser {
  void operator()(void* z) const { unzClose(z); }
};

}  // namespace

size_t CheckPostalArchive(const std::string& path, const std::string& url, const std::vector<std::string>& csvNames,
                          size_t maxLines) {
  const std::string expected = csvNames.empty() ? std::string() : csvNames.front();
  const TUpdateError notArchive(
      UpdateErrorKind::NotArchive,
      "「" + url + "」から届いたのは " + expected +
          " を収めた zip ファイルではありません（ネットワークのログインページなどが返された可能性があります）。");
  std::string head(4, '\0');
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
  }
  if (!LooksLikeZip(head)) throw notArchive;
  std::unique_ptr<void, UnzCloser> zip(unzOpen64(path.c_str()));
  if (!zip) throw notArchive;
  int found = 0;
  unz64_file_pos csvPos{};
  char name[1024];
  for (int err = unzGoToFirstFile(zip.get()); err != UNZ_END_OF_LIST_OF_FILE; err = unzGoToNextFile(zip.get())) {
    if (err != UNZ_OK) throw notArchive;
    if (unzGetCurrentFileInfo64(zip.get(), nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw notArchive;
    std::string entry = Lower(name);
    const size_t slash = entry.rfind('/');
    if (slash != std::string::npos) entry = entry.substr(slash + 1);
    for (const auto& want : csvNames)
      if (entry == Lower(want) && ++found == 1) unzGetFilePos64(zip.get(), &csvPos);
  }
  if (found != 1) throw notArchive;
  // A damaged entry is left to the import, which says what is wrong.
  if (unzGoToFilePos64(zip.get(), &csvPos) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK) return 0;
  size_t lines = 0;
  std::vector<char> buffer(1 << 16);
  int got;
  while (lines <= maxLines &&
         (got = unzReadCurrentFile(zip.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    lines += static_cast<size_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
  unzCloseCurrentFile(zip.get());
  return lines;
}

}  // namespace brevanto
