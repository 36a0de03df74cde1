// A file written in pieces that appears only when complete: the bytes go to
// a temporary file beside the target, which replaces the target on Commit.
// Abandoned (destroyed without Commit, as after an error), it leaves
// nothing behind and the target as it was.
#pragma once

#include <string>
#include <string_view>

namespace brevanto::lists {

class SafeOutput {
 public:
  // "-" is standard output: written as it comes, nothing to put in place.
  // Throws StoreError naming `path` when the temporary file cannot be made.
  explicit SafeOutput(const std::string& path);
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
};

// True when `output` names the same file as `input` (through links, or the
// same inode), so that writing it would destroy the input.
bool SameFile(const std::string& input, const std::string& output);

}  // namespace brevanto::lists
