/*
 * Drives the emulated WinINet calls against a LoopbackServer that plays one scripted HTTP reply,
 * checking headers, bodies, timeouts and handle bookkeeping. Each test opens a session in SetUp
 * and closes it in TearDown, and internet::openHandleCount must return to its starting value.
 * Settings are global, so tests change them through setSettings and TearDown restores the
 * defaults. Some tests check timing with steady_clock bounds set well below the server's stalls.
 */
#include <gtest/gtest.h>
#include <wininet.h>

#include <chrono>
#include <string>
#include <vector>

#include "loom/platform/internet.h"
#include "loopback_server.h"

namespace {

using namespace std::chrono_literals;
namespace internet = loom::platform::internet;

// Short timeouts keep the failing cases quick; every case must leave no handle open.
class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    internet::Settings settings;
    settings.connectTimeout = 500ms;
    settings.totalTimeout = 700ms;
    settings.offline = false;
    settings.origin = "";
    internet::setSettings(settings);
    // The count is taken before the session opens, so one live request shows up as handlesBefore +
    // 2.
    handlesBefore = internet::openHandleCount();
    session = InternetOpenA("LoomTest/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(InternetCloseHandle(session));
    // Every handle a test opened, including requests, must be closed by now.
    EXPECT_EQ(internet::openHandleCount(), handlesBefore);
    internet::setSettings(internet::Settings{});
  }

  // Returns the header text of the given length, which excludes the NUL, or an empty string on
  // failure; GetLastError is left for the caller to check.
  static std::string query(HINTERNET request, DWORD level, BOOL* ok = nullptr) {
    char buffer[32] = {};
    DWORD length = sizeof(buffer);
    BOOL result = HttpQueryInfoA(request, level, buffer, &length, nullptr);
    if (ok) *ok = result;
    return result ? std::string(buffer, length) : std::string();
  }

  static std::string read(HINTERNET request, DWORD bytes, BOOL* ok = nullptr) {
    // The buffer is sized to the request and then shrunk to what was read, or to nothing when the
    // read fails.
    std::string body(bytes, '\0');
    DWORD got = 0;
    BOOL result = InternetReadFile(request, body.data(), bytes, &got);
    if (ok) *ok = result;
    body.resize(result ? got : 0);
    return body;
  }

  std::size_t handlesBefore = 0;
  HINTERNET session = nullptr;
};

TEST_F(InternetTest, ResponsesAreReadAsTheServerSentThem) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    const char* status;
    const char* contentLength;  // null: no such header
    DWORD readSize;
    std::string body;
  };
  // readSize can be smaller than the body ("1.11xyz!" read 4 gives "1.11"), larger than what is
  // sent (100 asked, 4 arrive before the close), or used where no length header exists at all.
  const std::vector<Case> cases{
      {"ok", {"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"}, "200", "4", 4, "1.11"},
      {"longer body than its length", {"HTTP/1.1 200 OK\r\nContent-Length: 8", "1.11xyz!"}, "200", "8", 4, "1.11"},
      {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 9", "Not found"}, "404", "9", 9, "Not found"},
      {"length larger than the body", {"HTTP/1.1 200 OK\r\nContent-Length: 100", "1.12"}, "200", "100", 100, "1.12"},
      {"huge length", {"HTTP/1.1 200 OK\r\nContent-Length: 9999999999", "1.12"}, "200", "9999999999", 64, "1.12"},
      {"empty", {"HTTP/1.1 200 OK\r\nContent-Length: 0", ""}, "200", "0", 16, ""},
      {"no length", {"HTTP/1.1 200 OK", "1.11 and more"}, "200", nullptr, 4, "1.11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own server, so requests() holds only that case's request.
    LoopbackServer server(c.reply);
    HINTERNET request = InternetOpenUrlA(session, server.url("/version.txt").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(request, nullptr) << GetLastError();
    // The session and this request are the two handles open above the starting count.
    EXPECT_EQ(internet::openHandleCount(), handlesBefore + 2);

    EXPECT_EQ(query(request, HTTP_QUERY_STATUS_CODE), c.status);
    BOOL found = FALSE;
    std::string length = query(request, HTTP_QUERY_CONTENT_LENGTH, &found);
    EXPECT_EQ(found != FALSE, c.contentLength != nullptr);
    if (c.contentLength) {
      // Read as text, the header comes back verbatim, even 9999999999, which does not fit 32 bits.
      EXPECT_EQ(length, c.contentLength);
    } else {
      // An absent header fails the query with ERROR_HTTP_HEADER_NOT_FOUND.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));
    }

    BOOL ok = FALSE;
    EXPECT_EQ(read(request, c.readSize, &ok), c.body);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(InternetCloseHandle(request));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("GET /version.txt HTTP/1.1"), std::string::npos);
    // The User-Agent sent is the agent string given to InternetOpenA in SetUp.
    EXPECT_NE(server.requests()[0].find("User-Agent: LoomTest/1.0"), std::string::npos);
  }
}

TEST_F(InternetTest, NumbersComeAsDwordsWhenAskedFor) {
  LoopbackServer server({"HTTP/1.1 404 Not Found\r\nContent-Length: 9999999999", "gone"});
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr);
  DWORD status = 0;
  DWORD length = sizeof(status);
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
  EXPECT_EQ(status, 404u);
  // With HTTP_QUERY_FLAG_NUMBER the value is written as a binary DWORD and the length becomes 4.
  EXPECT_EQ(length, sizeof(DWORD));
  // A length past 32 bits does not fit a DWORD and is refused rather than cut.
  DWORD contentLength = 7;
  length = sizeof(contentLength);
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &contentLength, &length,
                              nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ARITHMETIC_OVERFLOW));
  // The refused call leaves the caller's DWORD unchanged.
  EXPECT_EQ(contentLength, 7u);
  EXPECT_EQ(query(request, HTTP_QUERY_STATUS_TEXT), "Not Found");
  InternetCloseHandle(request);
}

TEST_F(InternetTest, ATooSmallBufferSaysHowMuchRoomTheTextNeeds) {
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"});
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr);
  char small[2] = {'?', '?'};
  DWORD length = sizeof(small);
  // A 2-byte buffer cannot hold "200" and its NUL.
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, small, &length, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(length, 4u);  // "200" and its NUL
  // The failed call writes nothing into the buffer.
  EXPECT_EQ(small[0], '?');
  char exact[4];
  // The length of 4 reported by the failed call is reused as the size of the exact buffer; on
  // success it drops to 3, the text without its NUL.
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, exact, &length, nullptr));
  EXPECT_STREQ(exact, "200");
  EXPECT_EQ(length, 3u);
  InternetCloseHandle(request);
}

TEST_F(InternetTest, TheBodyKeptNeverPassesTheCap) {
  internet::Settings settings = internet::settings();
  // Only 1024 bytes of a 4 MiB body may be kept.
  settings.bodyCap = 1024;
  internet::setSettings(settings);
  ScriptedReply reply{"HTTP/1.1 200 OK\r\nContent-Length: 4194304", "1.11"};
  // The 4-byte body plus 4194300 filler bytes makes the 4194304 that Content-Length promises.
  reply.fillerBytes = 4194304 - 4;
  LoopbackServer server(reply);
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr) << GetLastError();
  BOOL ok = FALSE;
  std::string body = read(request, 4194304, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(body.size(), 1024u);
  EXPECT_EQ(body.substr(0, 4), "1.11");
  // A successful read of zero bytes marks the end of the capped body.
  EXPECT_EQ(read(request, 16, &ok), "");  // at the end
  EXPECT_TRUE(ok);
  InternetCloseHandle(request);
}

TEST_F(InternetTest, NoConnectionGivesANullRequestQuickly) {
  struct Case {
    const char* name;
    int port;
    ScriptedReply reply;
    DWORD error;
  };
  // The server stalls 3000 ms before sending its head, far longer than the 700 ms total timeout
  // set in SetUp.
  ScriptedReply silent{"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"};
  silent.stallBeforeHead = 3000ms;
  LoopbackServer slow(silent);
  const std::vector<Case> cases{
      {"refused", LoopbackServer::closedPort(), {}, ERROR_INTERNET_CANNOT_CONNECT},
      {"too slow", slow.port(), {}, ERROR_INTERNET_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    std::string url = "http://127.0.0.1:" + std::to_string(c.port) + "/";
    EXPECT_EQ(InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    // Both failures must come well before the 3000 ms stall ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    // A failed open leaves only the session open, with no request handle behind it.
    EXPECT_EQ(internet::openHandleCount(), handlesBefore + 1);
  }
}

TEST_F(InternetTest, ABodyThatStallsCannotBeReadPastWhatArrived) {
  // Only 3 of the 100 promised bytes are sent, then the connection goes quiet for 3000 ms.
  ScriptedReply stalling{"HTTP/1.1 200 OK\r\nContent-Length: 100", "1.1"};
  stalling.stallAfterBody = 3000ms;
  LoopbackServer server(stalling);
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr);
  BOOL ok = TRUE;
  // Asking for all 100 bytes times out and returns nothing.
  EXPECT_EQ(read(request, 100, &ok), "");
  EXPECT_FALSE(ok);
  // The failed read took nothing out of the stream, so a read of 2 still gets the first bytes that
  // did arrive.
  EXPECT_EQ(read(request, 2, &ok), "1.");
  EXPECT_TRUE(ok);
  InternetCloseHandle(request);
}

TEST_F(InternetTest, TheOriginSwitchServesAFixedAddressFromLoopbackAndOfflineRefusesAll) {
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 4", "1.11"});
  internet::Settings settings = internet::settings();
  // With an origin set, requests go to the loopback server whatever host the URL names, keeping
  // the path and query.
  settings.origin = server.url("");
  internet::setSettings(settings);
  const std::size_t sent = internet::requestCount();
  HINTERNET request = InternetOpenUrlA(session, "http://updates.invalid/tools/version.txt?v=1", nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr) << GetLastError();
  EXPECT_EQ(read(request, 4), "1.11");
  InternetCloseHandle(request);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].find("GET /tools/version.txt?v=1 "), std::string::npos);

  settings.offline = true;
  internet::setSettings(settings);
  // Offline refuses every request before any connection is made.
  EXPECT_EQ(InternetOpenUrlA(session, "http://updates.invalid/", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  // Only the redirected request was counted; the offline refusal adds nothing.
  EXPECT_EQ(internet::requestCount(), sent + 1);
}

TEST_F(InternetTest, ExtraRequestHeadersAreSent) {
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0", ""});
  const char headers[] = "X-First: one\r\nX-Second: two\r\n";
  // A header length of (DWORD)-1 tells WinINet the header string ends at its NUL.
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), headers, static_cast<DWORD>(-1), 0, 0);
  ASSERT_NE(request, nullptr);
  InternetCloseHandle(request);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].find("X-First: one"), std::string::npos);
  EXPECT_NE(server.requests()[0].find("X-Second: two"), std::string::npos);
}

TEST_F(InternetTest, BadHandlesAndAddressesAreRefused) {
  EXPECT_EQ(InternetOpenUrlA(nullptr, "http://127.0.0.1/", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(InternetOpenUrlA(session, "ftp://127.0.0.1/file", nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
  EXPECT_EQ(InternetOpenUrlA(session, nullptr, nullptr, 0, 0, 0), nullptr);
  // 99 is not a known access type.
  EXPECT_EQ(InternetOpenA("x", 99, nullptr, nullptr, 0), nullptr);
  // A proxy access type with no proxy name is refused.
  EXPECT_EQ(InternetOpenA("x", INTERNET_OPEN_TYPE_PROXY, nullptr, nullptr, 0), nullptr);

  // A session is not a request, and a request is not a session.
  char buffer[32];
  DWORD length = sizeof(buffer);
  DWORD got = 0;
  EXPECT_FALSE(HttpQueryInfoA(session, HTTP_QUERY_STATUS_CODE, buffer, &length, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
  EXPECT_FALSE(InternetReadFile(session, buffer, 4, &got));
  LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0", ""});
  HINTERNET request = InternetOpenUrlA(session, server.url().c_str(), nullptr, 0, 0, 0);
  ASSERT_NE(request, nullptr);
  // A request handle cannot stand in for a session.
  EXPECT_EQ(InternetOpenUrlA(request, server.url().c_str(), nullptr, 0, 0, 0), nullptr);
  // A null pointer for the byte count is refused.
  EXPECT_FALSE(InternetReadFile(request, buffer, 4, nullptr));

  EXPECT_TRUE(InternetCloseHandle(request));
  // Closing twice fails: the handle is gone after the first close.
  EXPECT_FALSE(InternetCloseHandle(request));
  EXPECT_FALSE(InternetCloseHandle(nullptr));
  // A query on the closed handle fails as well.
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, buffer, &length, nullptr));
}

TEST_F(InternetTest, ASessionTimeoutOptionOverridesTheDefault) {
  ScriptedReply silent{"HTTP/1.1 200 OK\r\nContent-Length: 0", ""};
  silent.stallBeforeHead = 3000ms;
  LoopbackServer slow(silent);
  internet::Settings settings = internet::settings();
  // The total timeout is raised to 10 s, so only the 200 ms session option can end the request
  // early.
  settings.totalTimeout = 10000ms;
  internet::setSettings(settings);
  DWORD milliseconds = 200;
  ASSERT_TRUE(InternetSetOptionA(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &milliseconds, sizeof(milliseconds)));
  // An unknown option number is refused.
  EXPECT_FALSE(InternetSetOptionA(session, 12345, &milliseconds, sizeof(milliseconds)));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(InternetOpenUrlA(session, slow.url().c_str(), nullptr, 0, 0, 0), nullptr);
  // The 3000 ms stall is still running, so this bound is met only if the 200 ms option took
  // effect.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

}  // namespace
