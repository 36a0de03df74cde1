// One HTTP(S) GET through libcurl into an open file, bounded in time and
// size, asking the server first whether the file changed since the copy we
// have (ETag, Last-Modified).
#pragma once

#include <functional>
#include <string>

namespace brevanto {

// What the server said identifies its copy of the file; sent back on the
// next request so that an unchanged file is not sent again.
struct TFetchValidators {
  std::string Etag;
  std::string LastModified;
  bool Empty() const { return Etag.empty() && LastModified.empty(); }
};

struct TFetchLimits {
  long ConnectSeconds = 30;  // to reach the server (name, TCP, TLS)
  long StallSeconds = 60;    // the longest the answer may stall
  // The largest body taken; 0 takes none. DefaultFetchLimits (PostalUpdate.h)
  // sets the import's archive limit.
  unsigned long long MaxBytes = 0;
  long MaxRedirects = 5;
};

struct TFetchResult {
  bool NotModified = false;      // 304: the copy we have is current; nothing written
  TFetchValidators Validators;   // of the answer taken
  unsigned long long Bytes = 0;  // written to the file
};

// Called now and then with the bytes received so far and the size the
// server announced (0 when unknown); returning false stops the transfer
// (TUpdateError Cancelled).
using FetchProgress = std::function<bool(unsigned long long done, unsigned long long total)>;

// GETs `url` (http:// or https://, redirects followed to either) into `fd`,
// which is empty and open for writing. With `headOnly`, asks with HEAD and
// writes nothing: the answer says only whether the file changed. Throws
// TUpdateError, worded in Japanese.
TFetchResult FetchToFile(const std::string& url, int fd, const TFetchValidators& known, const TFetchLimits& limits,
                         const FetchProgress& progress, bool headOnly = false);

// The host of `url`, as it is written there ("" when there is none), for
// messages.
std::string HostOf(const std::string& url);

// `url` without a user name and password ("https://user:secret@host/..."
// becomes "https://host/..."), as it may be shown in a message or kept in a
// file: a mirror's password is never written out.
std::string AddressShown(const std::string& url);

}  // namespace brevanto
