/*
 * Runs one blocking HTTP GET through libcurl and fills an HttpResponse. performGet builds the easy
 * handle, the header list and the no-proxy list from the request, then libcurl feeds onHeader and
 * onBody with a Transfer that points at both the request and the response being filled. Whether
 * any status line arrived decides the outcome: none maps the curl code to a Failure, while any
 * status counts as a response, with bodyFailed telling whether its body ended normally.
 */
#include "http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace loom::platform::internet {
namespace {

// Context handed to both callbacks; capped records that onBody stopped the transfer itself, so
// that CURLE_WRITE_ERROR can be told apart from other write failures.
struct Transfer {
  const HttpRequest* request;
  HttpResponse* response;
  bool capped = false;
};

// Strips leading and trailing whitespace, including the CRLF libcurl leaves on each header line.
std::string trimmed(std::string text) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
  text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
  return text;
}

// A status line starts a new response (after a redirect or an interim 100), whose headers replace any
// seen before.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string line = trimmed(std::string(data, size * count));
  HttpResponse& r = *t->response;
  if (line.rfind("HTTP/", 0) == 0) {
    r.headers.clear();
    r.statusLine = line;
    auto space = line.find(' ');
    // "HTTP/1.1 404 Not Found" gives status 404 and text "Not Found"; "HTTP/2 200" has no second
    // space, so status 200 and empty text.
    r.status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    auto second = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
    r.statusText = second == std::string::npos ? "" : line.substr(second + 1);
    return size * count;
  }
  // Lines without a colon, such as the blank line that ends the headers, are dropped;
  // "Content-Type: text/html" becomes ("content-type", "text/html").
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = trimmed(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    r.headers.emplace_back(name, trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

// Keeps at most the cap; past it the transfer is stopped, which is how a huge body is never buffered.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string& body = t->response->body;
  const size_t bytes = size * count;
  // Room left under the cap, never below zero: cap 10, body 8 and a chunk of 5 give room 2, so 2
  // bytes are kept and returning 0 makes libcurl end the transfer with CURLE_WRITE_ERROR.
  const size_t room = t->request->bodyCap - std::min(body.size(), t->request->bodyCap);
  body.append(data, std::min(bytes, room));
  if (bytes > room) {
    t->capped = true;
    return 0;
  }
  return bytes;
}

// Every code not listed, CURLE_OK included, counts as cannotConnect.
HttpResponse::Failure failureOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpResponse::Failure::timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResponse::Failure::nameNotResolved;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpResponse::Failure::invalidUrl;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT: return HttpResponse::Failure::internal;
    default: return HttpResponse::Failure::cannotConnect;
  }
}

// Loopback addresses never go through a proxy: the environment's proxy would not reach them.
std::string noProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  // The first non-empty of no_proxy and NO_PROXY is appended, so the lower-case one wins when both
  // are set.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return list + "," + value;
  }
  return list;
}

void initialiseCurlOnce() {
  static std::once_flag once;
  // curl_global_init must run once before any easy handle, and call_once keeps concurrent first
  // calls from racing on it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResponse performGet(const HttpRequest& request) {
  initialiseCurlOnce();
  HttpResponse response;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    response.failure = HttpResponse::Failure::internal;
    return response;
  }
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  for (const std::string& line : request.headers) {
    // curl_slist_append returns the list's head, the same pointer for a non-empty list, or null on
    // failure with the old list intact; releasing before reset keeps the old head from being freed
    // while it is still in the list, and a failure sends the lines appended so far.
    curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
    if (!extended) break;
    headers.release();
    headers.reset(extended);
  }
  // "*" turns the proxy off for every host when the session asked for none.
  std::string noProxy = request.proxy == HttpRequest::Proxy::none ? "*" : noProxyList();
  if (request.proxy == HttpRequest::Proxy::given && !request.proxyBypass.empty()) {
    std::string bypass = request.proxyBypass;
    // The bypass list's ';' and ' ' separators become the commas libcurl expects: "a.com;b.com"
    // turns into "a.com,b.com".
    std::replace_if(bypass.begin(), bypass.end(), [](char ch) { return ch == ';' || ch == ' '; }, ',');
    noProxy += "," + bypass;
  }
  Transfer transfer{&request, &response};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.agent.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // Only http and https are allowed, for the first URL and for each of at most five redirects.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM, safe in a threaded host
  curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.c_str());
  if (request.proxy == HttpRequest::Proxy::given) curl_easy_setopt(c, CURLOPT_PROXY, request.proxyAddress.c_str());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(c);
  // Status 0 means no status line reached onHeader, whatever curl returned.
  if (response.status == 0) {
    response.failure = failureOf(code);
    return response;
  }
  // Once a status line arrived, the call counts as answered even when curl later failed, such as a
  // timeout mid-body.
  response.failure = HttpResponse::Failure::none;
  // A server that closes early has ended its body; a stall or a broken connection has not.
  const bool ended = code == CURLE_OK || code == CURLE_PARTIAL_FILE || (code == CURLE_WRITE_ERROR && transfer.capped);
  // A capped body ends with CURLE_WRITE_ERROR and capped set, so bodyFailed stays false; a timeout
  // after the headers sets it.
  response.bodyFailed = !ended;
  return response;
}

}  // namespace loom::platform::internet
