// The file a download goes into: a temporary file in the data folder, named
// as an atomic save names its own ("." + name + "." + six characters) and
// locked while open, so that RemoveStaleSaves(folder + name) removes what a
// killed run left and nothing else. Removed when this object goes.
#pragma once

#include <string>

namespace brevanto {

class TDownloadFile {
 public:
  // `dir` ends with "/". Throws TUpdateError LocalFile.
  TDownloadFile(const std::string& dir, const std::string& name);
  ~TDownloadFile();
  TDownloadFile(const TDownloadFile&) = delete;
  TDownloadFile& operator=(const TDownloadFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace brevanto
