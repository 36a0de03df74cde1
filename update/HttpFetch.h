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
  // The longest a whole download may take, however it trickles in: a server
  // sending a byte a second would otherwise hold the update (and the data
  // folder's lock) for days. 0 sets no limit.
  long TotalSeconds = 600;
  // The largest body taken; 0 takes none. DefaultFetchLimits (PostalUpdate.h)
  // sets the import's archive limit.
  unsigned long long MaxBytes = 0;
  long MaxRedirects = 5;
  // Certificates to trust in place of the system's (a PEM file), for a
  // server signed by an authority of one's own; "" trusts the system's.
  std::string CaFile;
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

// What a server may say in an ETag or Last-Modified to be kept and sent
// back: the real ones are a few dozen bytes; a longer one is ignored (a
// huge one sent back would make every later request fail).
constexpr size_t kMaxValidatorBytes = 1024;

// GETs `url` (http:// or https://) into `fd`,
// which is empty and open for writing. Redirects are followed to https://
// only, or, when `url` itself is http://, to http:// as well: a download
// asked for over https never goes on in plain text. With `headOnly`, asks with HEAD and
// writes nothing: the answer says only whether the file changed. Throws
// TUpdateError, worded in Japanese.
TFetchResult FetchToFile(const std::string& url, int fd, const TFetchValidators& known, const TFetchLimits& limits,
                         const FetchProgress& progress, bool headOnly = false);

// The host of `url`, as it is written there ("" when there is none), for
// messages.
std::string HostOf(const std::string& url);

// `url` without a user name and password ("https://user:secret@host/..."
// becomes "https://host/..."), as it may be shown in a message or kept in a
// file: a mirror's password is never written out. The part before the
// first "/" after the scheme is taken as the server's part, so that a
// password holding "#" or "?" (which belong percent-encoded) is cut too.
std::string AddressShown(const std::string& url);

}  // namespace brevanto
