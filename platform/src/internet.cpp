// WinINet's handles over one HTTP GET each: a session holds the agent and proxy choice, a request holds
// the response that arrived, read from a cursor. Every handle is counted until it is closed.
#include <wininet.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "http_request.h"
#include "loom/platform/internet.h"

namespace loom::platform::internet {
namespace {

// Chosen by InternetOpenA; the timeouts stay unset until InternetSetOptionA, and once set they
// override the Settings values for later requests of this session.
struct Session {
  std::string agent;
  HttpRequest::Proxy proxy = HttpRequest::Proxy::environment;
  std::string proxyAddress;
  std::string proxyBypass;
  std::optional<std::chrono::milliseconds> connectTimeout;
  std::optional<std::chrono::milliseconds> totalTimeout;
};

// Holds the whole response; position is the offset of the next body byte InternetReadFile hands
// out, never past the body's end.
struct Request {
  HttpResponse response;
  std::size_t position = 0;
};

// Handles made here carry exactly one of the two, and lookUp tells a handle's kind by which one is
// non-null.
struct Handle {
  std::unique_ptr<Session> session;
  std::unique_ptr<Request> request;
};

// Ids start at 0x1000 and only grow, so no handle is null or reused; requests counts only the GETs
// that went to the network.
struct Registry {
  std::mutex mutex;
  std::map<std::uintptr_t, Handle> handles;
  std::uintptr_t next = 0x1000;
  Settings settings;
  std::size_t requests = 0;
};

Registry& registry() {
  // Never destroyed: libraries unloaded at process exit still call in from their destructors.
  static Registry* instance = new Registry;
  return *instance;
}

HINTERNET add(Handle handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const std::uintptr_t id = r.next++;
  r.handles.emplace(id, std::move(handle));
  return reinterpret_cast<HINTERNET>(id);
}

// The handle's object of the wanted kind, or null with the last error set. Callers hold the lock.
template <typename T>
T* lookUp(Registry& r, HINTERNET handle, std::unique_ptr<T> Handle::*member) {
  auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == r.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A live handle of the other kind fails with the incorrect-type error, not the invalid-handle
  // one.
  T* object = (it->second.*member).get();
  if (!object) SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return object;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable reads as an empty string.
  return value ? value : "";
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// Sends the request to another origin, keeping everything from the path on.
std::string withOrigin(const std::string& url, const std::string& origin) {
  const std::size_t hostStart = url.find("://");
  const std::size_t pathStart = hostStart == std::string::npos ? std::string::npos : url.find('/', hostStart + 3);
  std::string base = origin;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + (pathStart == std::string::npos ? "/" : url.substr(pathStart));
}

std::vector<std::string> headerLines(LPCSTR headers, DWORD length) {
  std::vector<std::string> lines;
  if (!headers) return lines;
  // A length of all ones means the headers are NUL-terminated; any other length is taken exactly.
  const std::string text = length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
  std::size_t start = 0;
  // Splits on CR or LF and skips empty pieces, so "A: 1\r\nB: 2\r\n" gives two lines.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

DWORD lastErrorOf(HttpResponse::Failure failure) {
  switch (failure) {
    case HttpResponse::Failure::timeout: return ERROR_INTERNET_TIMEOUT;
    case HttpResponse::Failure::nameNotResolved: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case HttpResponse::Failure::invalidUrl: return ERROR_INTERNET_INVALID_URL;
    case HttpResponse::Failure::internal: return ERROR_INTERNET_INTERNAL_ERROR;
    // cannotConnect and any value not listed map to the cannot-connect error.
    default: return ERROR_INTERNET_CANNOT_CONNECT;
  }
}

// The text HttpQueryInfoA answers for a level; false when the response has no such header.
bool queryText(const HttpResponse& response, DWORD level, std::string& value) {
  auto header = [&](const char* name) {
    bool found = false;
    for (const auto& [key, text] : response.headers) {
      if (key == name) {
        value = text;  // the last one counts, as a repeated header's last value wins
        found = true;
      }
    }
    return found;
  };
  switch (level) {
    // Status code and text always answer, even when the text is empty.
    case HTTP_QUERY_STATUS_CODE: value = std::to_string(response.status); return true;
    case HTTP_QUERY_STATUS_TEXT: value = response.statusText; return true;
    case HTTP_QUERY_CONTENT_LENGTH: return header("content-length");
    case HTTP_QUERY_CONTENT_TYPE: return header("content-type");
    case HTTP_QUERY_LOCATION: return header("location");
    case HTTP_QUERY_RAW_HEADERS_CRLF:
      // Rebuilt from the stored lines, so names appear in lower case, ending with the blank line.
      value = response.statusLine + "\r\n";
      for (const auto& [key, text] : response.headers) value += key + ": " + text + "\r\n";
      value += "\r\n";
      return true;
    default: return false;
  }
}

}  // namespace

void setSettings(const Settings& settings) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().settings = settings;
}

Settings settings() {
  std::lock_guard<std::mutex> lock(registry().mutex);
  return registry().settings;
}

// Counts sessions and requests alike, until InternetCloseHandle removes them.
std::size_t openHandleCount() {
  std::lock_guard<std::mutex> lock(registry().mutex);
  return registry().handles.size();
}

std::size_t requestCount() {
  std::lock_guard<std::mutex> lock(registry().mutex);
  return registry().requests;
}

}  // namespace loom::platform::internet

namespace net = loom::platform::internet;

extern "C" {

HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD /*flags*/) {
  auto session = std::make_unique<net::Session>();
  session->agent = agent ? agent : "";
  // The flags are ignored; an unknown access type, or a named proxy with no address, fails before
  // any handle is made.
  switch (accessType) {
    case INTERNET_OPEN_TYPE_PRECONFIG: session->proxy = net::HttpRequest::Proxy::environment; break;
    case INTERNET_OPEN_TYPE_DIRECT: session->proxy = net::HttpRequest::Proxy::none; break;
    case INTERNET_OPEN_TYPE_PROXY:
      if (!proxy || !*proxy) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      session->proxy = net::HttpRequest::Proxy::given;
      session->proxyAddress = proxy;
      session->proxyBypass = proxyBypass ? proxyBypass : "";
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  net::Handle handle;
  handle.session = std::move(session);
  return net::add(std::move(handle));
}

HINTERNET WINAPI InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD /*flags*/,
                                  DWORD_PTR /*context*/) {
  net::HttpRequest request;
  bool offline = false;
  {
    net::Registry& r = net::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Everything the request needs is copied out under the lock, so the network wait below holds
    // none.
    const net::Session* s = net::lookUp(r, session, &net::Handle::session);
    if (!s) return nullptr;
    if (!url || !*url) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    request.url = url;
    if (!net::startsWithNoCase(request.url, "http://") && !net::startsWithNoCase(request.url, "https://")) {
      SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
      return nullptr;
    }
    const net::Settings& settings = r.settings;
    // The Settings origin wins over LOOM_INTERNET_ORIGIN; an empty result leaves the URL as given.
    const std::string origin = settings.origin.value_or(net::environment("LOOM_INTERNET_ORIGIN"));
    if (!origin.empty()) request.url = net::withOrigin(request.url, origin);
    // Offline comes from Settings when set, else from LOOM_INTERNET being "offline"; an offline
    // call fails with cannot-connect and is not counted.
    offline = settings.offline.value_or(net::environment("LOOM_INTERNET") == "offline");
    request.agent = s->agent;
    request.headers = net::headerLines(headers, headersLength);
    // A session's own timeout overrides the shared default.
    request.connectTimeout = s->connectTimeout.value_or(settings.connectTimeout);
    request.totalTimeout = s->totalTimeout.value_or(settings.totalTimeout);
    request.bodyCap = settings.bodyCap;
    request.proxy = s->proxy;
    request.proxyAddress = s->proxyAddress;
    request.proxyBypass = s->proxyBypass;
    if (!offline) ++r.requests;
  }
  if (offline) {
    SetLastError(ERROR_INTERNET_CANNOT_CONNECT);
    return nullptr;
  }
  // The network wait happens with no lock held.
  auto result = std::make_unique<net::Request>();
  result->response = net::performGet(request);
  // A failed GET yields no handle, and its response is dropped.
  if (result->response.failure != net::HttpResponse::Failure::none) {
    SetLastError(net::lastErrorOf(result->response.failure));
    return nullptr;
  }
  net::Handle handle;
  handle.request = std::move(result);
  return net::add(std::move(handle));
}

BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD /*index*/) {
  net::Registry& r = net::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const net::Request* q = net::lookUp(r, request, &net::Handle::request);
  if (!q) return FALSE;
  if (!bufferLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string value;
  // The level with the number flag stripped picks the text: HTTP_QUERY_STATUS_CODE with the flag
  // gives "200", then DWORD 200.
  if (!net::queryText(q->response, infoLevel & ~static_cast<DWORD>(HTTP_QUERY_FLAG_NUMBER), value)) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    char* end = nullptr;
    const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
    // "-5" is rejected because strtoull would wrap it, and "12abc" because parsing stops before
    // the end.
    if (value.empty() || *end != '\0' || value[0] == '-') {
      SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
      return FALSE;
    }
    // Anything above 4294967295 cannot fit the DWORD answer.
    if (number > 0xFFFFFFFFull) {
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
      return FALSE;
    }
    // A null or short buffer gets the needed size, 4, back with the error, so callers can size it
    // first.
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    const DWORD asDword = static_cast<DWORD>(number);
    std::memcpy(buffer, &asDword, sizeof(DWORD));
    *bufferLength = sizeof(DWORD);
    return TRUE;
  }
  // Text comes NUL-terminated; the length given back leaves the NUL out, or asks for room including it.
  if (!buffer || *bufferLength < value.size() + 1) {
    *bufferLength = static_cast<DWORD>(value.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // For "text/html" (9 characters), a 9-byte buffer fails asking for 10; a 10-byte buffer gets the
  // text and NUL, and length 9 comes back.
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  *bufferLength = static_cast<DWORD>(value.size());
  return TRUE;
}

BOOL WINAPI InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
  net::Registry& r = net::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  net::Request* q = net::lookUp(r, request, &net::Handle::request);
  if (!q) return FALSE;
  if (!bytesRead || (!buffer && bytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *bytesRead = 0;
  const std::string& body = q->response.body;
  const std::size_t available = body.size() - q->position;
  // A body that broke off cannot satisfy a read past what arrived, as a real read would time out there.
  if (q->response.bodyFailed && bytesToRead > available) {
    SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
    return FALSE;
  }
  // At the end of the body the read succeeds with 0 bytes, which signals the end: with body 100,
  // position 90 and 50 asked, 10 bytes come back, then 0; if the body broke off, that same request
  // fails instead.
  const std::size_t n = std::min<std::size_t>(bytesToRead, available);
  if (n > 0) std::memcpy(buffer, body.data() + q->position, n);
  q->position += n;
  *bytesRead = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WINAPI InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength) {
  net::Registry& r = net::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  net::Session* s = net::lookUp(r, handle, &net::Handle::session);
  if (!s) return FALSE;
  // Only sessions take options, and a receive timeout sets the total timeout of requests opened
  // after it.
  if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT) {
    SetLastError(ERROR_INTERNET_INVALID_OPTION);
    return FALSE;
  }
  if (!buffer || bufferLength < sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD milliseconds = 0;
  std::memcpy(&milliseconds, buffer, sizeof(DWORD));
  auto& target = option == INTERNET_OPTION_CONNECT_TIMEOUT ? s->connectTimeout : s->totalTimeout;
  target = std::chrono::milliseconds(milliseconds);
  return TRUE;
}

// A request handle owns its response, so closing the session it came from leaves it readable.
BOOL WINAPI InternetCloseHandle(HINTERNET handle) {
  net::Registry& r = net::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.handles.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
