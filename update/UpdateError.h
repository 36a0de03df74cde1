// Why fetching the postal data failed. The message (what()) is one sentence
// in Japanese, UTF-8, which the window and brevanto-cli both show as it is:
// the person who asked for fresh data reads it in either.
#pragma once

#include <stdexcept>
#include <string>

namespace brevanto {

enum class UpdateErrorKind {
  BadAddress,    // not an http:// or https:// address
  NoConnection,  // the name does not resolve, the server refuses or cannot be reached
  TimedOut,      // no answer, or the answer stalled
  ServerError,   // the server answered with an error status (404 and the like)
  Cut,           // the answer ended before it was whole
  TooLarge,      // more bytes than a postal archive can be
  NotArchive,    // not a zip holding the expected CSV (a captive portal's page)
  TooManyRedirects,
  Tls,        // the secure connection failed (a certificate that cannot be trusted)
  LocalFile,  // the downloaded file could not be written in the data folder
  Cancelled,  // the person stopped it
  Other,
};

class TUpdateError : public std::runtime_error {
 public:
  TUpdateError(UpdateErrorKind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
  UpdateErrorKind Kind() const { return kind_; }

 private:
  UpdateErrorKind kind_;
};

}  // namespace brevanto
