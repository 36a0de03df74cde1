// A file written in pieces that appears only when complete: the bytes go to
// a temporary file beside the target, which replaces the target on Commit.
// Abandoned (destroyed without Commit, as after an error), it leaves
// nothing behind and the target as it was. The output is only ever a
// regular file: a FIFO, a device or a folder of that name is refused and
// left as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brevanto::tables {

struct OutputFileOptions {
  // The permission bits the output may have at most: the input's, so that
  // a copy of a private list is as private. Its owner may always read and
  // write it.
  unsigned widestMode = 0777;
  // Told the temporary file's path when it is made, and "" once it is in
  // place or removed: a program that a signal ends removes it then (a
  // library installs no signal handler).
  std::function<void(const std::string& temporary)> temporaryChanged;
  // The names of the other outputs of its kind (a filled list's), whose
  // temporary files killed runs in the same folder may have left; they are
  // removed too (a running one's is locked). Empty: only this output's.
  std::function<bool(const std::string& name)> othersOfItsKind;
};

class SafeOutput {
 public:
  // "-" is standard output: written as it comes, nothing to put in place.
  // Before the temporary file is made, the ones that killed fills of the
  // same output (and of the others of its kind) left are removed (a
  // running fill's is locked). Throws
  // StoreError naming `path` when the target is not a regular file or the
  // temporary file cannot be made.
  explicit SafeOutput(const std::string& path, OutputFileOptions options = {});
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  void Write(std::string_view bytes);
  // Flushes, syncs and renames the temporary file over the target. Throws
  // StoreError.
  void Commit();

  // The temporary file, for a writer (a zip archive) that writes it by
  // name itself; "" for standard output.
  const std::string& TemporaryPath() const { return temporary_; }
  const std::string& Path() const { return path_; }

 private:
  void Drain();

  std::string path_;
  std::string target_;  // the file renamed over: through a symbolic link, its target
  std::string temporary_;
  int fd_ = -1;
  std::string buffer_;
  bool committed_ = false;
  unsigned mode_ = 0;  // the output's permission bits
  OutputFileOptions options_;
};

// True when `output` names the same file as `input` (through links, or the
// same inode), so that writing it would destroy the input.
bool SameFile(const std::string& input, const std::string& output);

}  // namespace brevanto::tables
