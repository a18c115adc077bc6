#include "core/checkForUpdates.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <maya/MGlobal.h>
#include <maya/MString.h>

namespace {

constexpr const char* kVersionText = "1.11";
constexpr std::size_t kComparedCharacters = 4;
constexpr const char* kUserAgent = "KorvaneTools";
constexpr const char* kMakersUpdatePage = "http://www.korvanetools.com/loomworks/version.txt";
constexpr const char* kUpdatePageVariable = "LOOM_UPDATE_URL";
constexpr DWORD kHeaderBufferSize = 32;
// Only the first characters of the page count, so no more than this is ever read, whatever size the
// response claims: the header comes over plain HTTP and must not size an allocation.
constexpr DWORD kBodyReadLimit = 64;
// The check blocks the host while it runs, at load too: a server that does not answer must not hold it
// for long.
constexpr DWORD kConnectTimeoutMs = 3000;
constexpr DWORD kReceiveTimeoutMs = 3000;
// Whether a newer version exists is only known to the maker's server: no cached page, here or on the way.
constexpr DWORD kFreshRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
constexpr const char* kFreshRequestHeaders = "Cache-Control: no-cache\r\nPragma: no-cache\r\n";

enum class Outcome { noConnection, noAnswer, newerVersion, upToDate };

// Closes a WinINet handle when it goes out of scope; the request, opened last, is closed first.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// A header's value as a whole decimal number; false for a missing header or any other text. Values past
// the range of long long come back as its maximum.
bool queryNumber(HINTERNET request, DWORD level, long long& value) {
  char text[kHeaderBufferSize] = {};
  DWORD length = kHeaderBufferSize;
  if (!HttpQueryInfoA(request, level, text, &length, nullptr)) return false;
  text[kHeaderBufferSize - 1] = '\0';
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

void setTimeout(HINTERNET session, DWORD option, DWORD milliseconds) {
  InternetSetOptionA(session, option, &milliseconds, sizeof(milliseconds));
}

Outcome fetchUpdatePage(const std::string& address) {
  InternetHandle session(InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.get()) return Outcome::noConnection;
  setTimeout(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs);
  setTimeout(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs);
  InternetHandle request(InternetOpenUrlA(session.get(), address.c_str(), kFreshRequestHeaders,
                                          static_cast<DWORD>(-1), kFreshRequestFlags, 0));
  if (!request.get()) return Outcome::noConnection;

  // An error page (not found, a server error, a portal's login page) is no answer about versions.
  long long status = 0;
  if (!queryNumber(request.get(), HTTP_QUERY_STATUS_CODE, status) || status != 200) return Outcome::noAnswer;
  long long contentLength = 0;
  if (!queryNumber(request.get(), HTTP_QUERY_CONTENT_LENGTH, contentLength) || contentLength < 0)
    return Outcome::noAnswer;

  char body[kBodyReadLimit];
  const DWORD wanted = static_cast<DWORD>(std::min<long long>(contentLength, kBodyReadLimit));
  DWORD read = 0;
  if (!InternetReadFile(request.get(), body, wanted, &read)) return Outcome::noAnswer;
  const std::string page(body, std::min(read, wanted));
  return page.compare(0, kComparedCharacters, kVersionText) == 0 ? Outcome::upToDate : Outcome::newerVersion;
}

// A MEL string literal holding text exactly: whatever the text holds stays inside the quotes.
MString melQuoted(const char* text) {
  std::string quoted = "\"";
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += *c; break;
    }
  }
  quoted += '"';
  return MString(quoted.c_str());
}

void showDialog(const char* title, const char* message) {
  const MString command = MString("confirmDialog -title ") + melQuoted(title) + " -message " + melQuoted(message) +
                          " -button " + melQuoted("Ok") + " -defaultButton " + melQuoted("Ok");
  MGlobal::executeCommand(command, false, false);
}

}  // namespace

std::string updatePageAddress() {
  const char* configured = std::getenv(kUpdatePageVariable);
  return configured && *configured ? configured : kMakersUpdatePage;
}

void checkForUpdates(bool asked) {
  switch (fetchUpdatePage(updatePageAddress())) {
    case Outcome::noConnection: showDialog("Sorry!", "Maya cannot connect to the internet."); break;
    case Outcome::newerVersion: showDialog("New Version!", "There is a new version of Korvane Tools."); break;
    case Outcome::upToDate:
      if (asked) showDialog("Up To Date!", "You are up to date.");
      break;
    case Outcome::noAnswer: break;
  }
}
