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
  BadCsv,        // the archive's CSV file cannot be imported (a bad line)
  Refused,       // a set that would make the data worse: an older month, far fewer or more records
  TooManyRedirects,
  InsecureRedirect,  // an https address redirected to plain http
  BadRedirect,       // redirected to an address that is not http(s) (file://)
  Tls,               // the secure connection failed (a certificate that cannot be trusted)
  LocalFile,         // the downloaded file could not be written in the data folder
  DataFile,          // a data file (or its readings, index, validators) could not be
                     // written: the data may be partly new, and the window reloads it
  Cancelled,         // the person stopped it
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
