// Saving a file so that it is either the old one or the whole new one.
#include "files/AtomicSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "files/DataFolderLock.h"
#include "files/StoreError.h"

namespace brevanto {

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True for "." + name + "." + six characters of mkstemp's alphabet.
bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".";
  if (entry.size() != head.size() + 6 || entry.compare(0, head.size(), head) != 0) return false;
  for (size_t i = head.size(); i < entry.size(); ++i)
    if (!IsAsciiAlnum(entry[i])) return false;
  return true;
}

StoreError FileError(StoreErrorKind kind, const std::string& path, int err) { return StoreError(kind, path, err); }

}  // namespace

namespace {

// The file that saving `path` must replace: when `path` is a symbolic link
// (or a chain of them), the file it finally points to, which need not exist
// yet; otherwise `path` itself. Renaming onto the link would replace the link
// by a plain file and leave its target old.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) throw FileError(StoreErrorKind::Create, path, errno);
    if (static_cast<size_t>(n) >= link.size()) continue;  // changed under us: read it again
    link.resize(static_cast<size_t>(n));
    const size_t slash = target.rfind('/');
    target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
  }
  throw FileError(StoreErrorKind::Create, path, ELOOP);
}

}  // namespace

// Errors name the path the caller gave (`shownPath`); the bytes go to the
// file it names, through any symbolic link.
void SaveFileAtomically(const std::string& shownPath, std::string_view bytes) {
  const std::string path = SaveTarget(shownPath);
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) throw FileError(StoreErrorKind::Create, shownPath, errno);
  // Held until the file is closed, so that RemoveStaleSaves can tell this
  // save's file from one that a killed save left.
  ::flock(fd, LOCK_EX | LOCK_NB);
  auto fail = [&](StoreErrorKind what, int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return FileError(what, shownPath, err);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fail(StoreErrorKind::Write, errno);
    }
    done += static_cast<size_t>(put);
  }
  // Keep the permissions of the file being replaced, else the usual ones; but
  // the owner may always read it, or the program could not load what it saved.
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? ((st.st_mode & 07777) | S_IRUSR) : 0644;
  if (::fchmod(fd, mode) != 0) throw fail(StoreErrorKind::Write, errno);
  if (::fsync(fd) != 0) throw fail(StoreErrorKind::Write, errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(StoreErrorKind::Write, shownPath, err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw FileError(StoreErrorKind::Create, shownPath, err);
  }
}

void cp932::SaveLines(const TStringList& list, const std::string& path) {
  std::string text;
  size_t bytes = 0;
  for (size_t i = 0; i < list.Count(); ++i) bytes += list[i].size() + 2;
  text.reserve(bytes);
  for (size_t i = 0; i < list.Count(); ++i) {
    text.append(list[i]);
    text.append("\r\n");
  }
  SaveFileAtomically(path, text);
}

void RemoveStaleSaves(const std::string& dataFile) {
  const std::string name = dataFile.substr(dataFile.rfind('/') + 1);  // npos + 1 is 0
  RemoveStaleSavesOf(FolderOf(dataFile), [&name](const std::string& target) { return target == name; });
}

void RemoveStaleSavesOf(const std::string& folder, const std::function<bool(const std::string&)>& isOurs) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;  // the import itself will report a folder it cannot use
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    // "." + target + "." + six characters
    if (entry.size() < 9 || entry[0] != '.' || entry[entry.size() - 7] != '.') continue;
    const std::string target = entry.substr(1, entry.size() - 8);
    if (!IsTemporaryNameOf(entry, target) || !isOurs(target)) continue;
    // A save that is still running holds a lock on its file; a killed
    // one's lock ended with its process. A file we cannot remove is
    // harmless: the next save picks a fresh name.
    const std::string path = folder + entry;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace brevanto
