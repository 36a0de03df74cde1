// The request through libcurl and the Japanese sentence for each way it fails.
#include "update/HttpFetch.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "update/UpdateError.h"

namespace brevanto {

namespace {

// libcurl's global set-up is done once, before the first handle, whatever
// thread asks first.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlEasyFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Transfer {
  int fd;
  unsigned long long maxBytes;
  unsigned long long written = 0;
  bool tooLarge = false;
  int writeErrno = 0;
  const FetchProgress* progress;
  bool cancelled = false;
  TFetchValidators validators;
  std::string location;  // where the last answer redirected to
};

size_t OnBody(char* data, size_t, size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // The server's announced size is checked by libcurl; this counts what
  // really comes, for an answer without a length.
  if (t->written + size > t->maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(t->fd, data + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      t->writeErrno = errno;
      return 0;
    }
    done += static_cast<size_t>(put);
  }
  t->written += size;
  return size;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t start = 0;
  while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
  return s.substr(start);
}

bool StartsWithNoCase(const std::string& s, const char* head) {
  size_t i = 0;
  for (; head[i]; ++i) {
    if (i >= s.size()) return false;
    char a = s[i], b = head[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Headers of every answer pass here, the redirects' too: a status line
// begins a new answer, and only the last one's validators count.
size_t OnHeader(char* data, size_t, size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string line(data, size);
  // A validator too long to send back is as good as none.
  auto bounded = [](std::string v) { return v.size() <= kMaxValidatorBytes ? v : std::string(); };
  if (StartsWithNoCase(line, "HTTP/")) {
    t->validators = TFetchValidators();
    t->location.clear();
  } else if (StartsWithNoCase(line, "ETag:")) {
    t->validators.Etag = bounded(Trimmed(line.substr(5)));
  } else if (StartsWithNoCase(line, "Last-Modified:")) {
    t->validators.LastModified = bounded(Trimmed(line.substr(14)));
  } else if (StartsWithNoCase(line, "Location:")) {
    t->location = Trimmed(line.substr(9)).substr(0, 300);  // only ever shown
  }
  return size;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (*t->progress && !(*t->progress)(static_cast<unsigned long long>(now), static_cast<unsigned long long>(total))) {
    t->cancelled = true;
    return 1;
  }
  return 0;
}

std::string MiB(unsigned long long bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

bool IsHttps(const std::string& url) { return StartsWithNoCase(url, "https://"); }

TUpdateError Failure(CURLcode code, const std::string& requested, long status, const Transfer& t,
                     const TFetchLimits& limits, double seconds) {
  const std::string url = AddressShown(requested);
  const std::string host = HostOf(url);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      // The server's redirect, not the person's address, is at fault.
      if (!t.location.empty()) {
        const std::string to = AddressShown(t.location);
        if (IsHttps(requested) && StartsWithNoCase(t.location, "http://"))
          return TUpdateError(UpdateErrorKind::InsecureRedirect,
                              "「" + url + "」が暗号化されない http のアドレス「" + to +
                                  "」へ転送されたため、ダウンロードを打ち切りました。");
        return TUpdateError(UpdateErrorKind::BadRedirect, "「" + url + "」の転送先「" + to +
                                                              "」は http:// か https:// のアドレスではないため、"
                                                              "ダウンロードを打ち切りました。");
      }
      return TUpdateError(UpdateErrorKind::BadAddress,
                          "アドレス「" + url + "」は http:// か https:// で始まる正しいアドレスではありません。");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TUpdateError(UpdateErrorKind::NoConnection,
                          "サーバー名「" + host + "」が見つかりません。インターネットへの接続を確認してください。");
    case CURLE_COULDNT_CONNECT:
      return TUpdateError(UpdateErrorKind::NoConnection,
                          "サーバー「" + host + "」に接続できません。インターネットへの接続を確認してください。");
    case CURLE_OPERATION_TIMEDOUT:
      if (limits.TotalSeconds > 0 && seconds >= static_cast<double>(limits.TotalSeconds) - 0.5)
        return TUpdateError(UpdateErrorKind::TimedOut, "「" + url + "」のダウンロードが制限時間（" +
                                                           std::to_string(limits.TotalSeconds) +
                                                           " 秒）内に終わらなかったため、打ち切りました。");
      return TUpdateError(UpdateErrorKind::TimedOut,
                          "サーバー「" + host + "」から応答がないため、ダウンロードを打ち切りました。");
    case CURLE_HTTP_RETURNED_ERROR:
      return TUpdateError(UpdateErrorKind::ServerError, "サーバーがエラー " + std::to_string(status) +
                                                            " を返したため、「" + url +
                                                            "」をダウンロードできませんでした。");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return TUpdateError(UpdateErrorKind::Cut, "「" + url + "」のダウンロードが途中で切れました。");
    case CURLE_FILESIZE_EXCEEDED:
      return TUpdateError(UpdateErrorKind::TooLarge, "「" + url + "」は郵便番号のファイルとしては大きすぎる（" +
                                                         MiB(t.maxBytes) +
                                                         " MiB 超）ため、ダウンロードを打ち切りました。");
    case CURLE_TOO_MANY_REDIRECTS:
      return TUpdateError(
          UpdateErrorKind::TooManyRedirects,
          "「" + url + "」の転送先が多すぎる（転送がループしている）ため、ダウンロードを打ち切りました。");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return TUpdateError(
          UpdateErrorKind::Tls,
          "サーバー「" + host + "」と安全な接続（TLS）を確立できませんでした（証明書を確認できません）。");
    default:
      return TUpdateError(UpdateErrorKind::Other,
                          "「" + url + "」をダウンロードできませんでした（" + curl_easy_strerror(code) + "）。");
  }
}

}  // namespace

std::string HostOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = url.find('/', start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t at = host.rfind('@');  // a user name and password are never shown
  return at == std::string::npos ? host : host.substr(at + 1);
}

std::string AddressShown(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t end = std::min(url.find('/', start), url.size());
  const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

TFetchResult FetchToFile(const std::string& url, int fd, const TFetchValidators& known, const TFetchLimits& limits,
                         const FetchProgress& progress, bool headOnly) {
  InitCurlOnce();
  std::unique_ptr<CURL, CurlEasyFree> curl(curl_easy_init());
  if (!curl) throw TUpdateError(UpdateErrorKind::Other, "ダウンロードの準備ができませんでした（メモリ不足）。");
  Transfer t{fd, limits.MaxBytes, 0, false, 0, &progress, false, {}, {}};
  std::unique_ptr<curl_slist, CurlListFree> headers;
  auto addHeader = [&headers](const std::string& h) {
    curl_slist* l = curl_slist_append(headers.get(), h.c_str());
    if (l) {
      headers.release();
      headers.reset(l);
    }
  };
  // Only the request: the address, the program's name and version, and what
  // identifies the copy we have. No cookies, no user name.
  if (!known.Etag.empty()) addHeader("If-None-Match: " + known.Etag);
  if (!known.LastModified.empty()) addHeader("If-Modified-Since: " + known.LastModified);

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.MaxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.ConnectSeconds);
  // A stalled answer: less than one byte a second for StallSeconds.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.StallSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.TotalSeconds);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: the window runs this on a worker thread
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "brevanto/" BREVANTO_VERSION);
  if (!limits.CaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.CaFile.c_str());
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (headOnly) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (t.cancelled) throw TUpdateError(UpdateErrorKind::Cancelled, "郵便番号データの更新を中止しました。");
  double seconds = 0;
  curl_easy_getinfo(c, CURLINFO_TOTAL_TIME, &seconds);
  if (t.tooLarge) throw Failure(CURLE_FILESIZE_EXCEEDED, url, status, t, limits, seconds);
  if (t.writeErrno != 0)
    throw TUpdateError(UpdateErrorKind::LocalFile,
                       "ダウンロードしたファイルをデータフォルダーに書き込めませんでした（" +
                           std::string(std::strerror(t.writeErrno)) + "）。");
  if (code != CURLE_OK) throw Failure(code, url, status, t, limits, seconds);
  TFetchResult result;
  result.Validators = t.validators;
  result.Bytes = t.written;
  if (status == 304) {
    result.NotModified = true;
    return result;
  }
  if (status != 200)
    throw TUpdateError(UpdateErrorKind::ServerError, "サーバーが思いがけない応答 " + std::to_string(status) +
                                                         " を返したため、「" + url +
                                                         "」をダウンロードできませんでした。");
  return result;
}

}  // namespace brevanto
