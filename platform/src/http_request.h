// One HTTP GET over libcurl, run to the end (or to the body cap) before it returns.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace loom::platform::internet {

struct HttpRequest {
  std::string url;
  std::string agent;
  std::vector<std::string> headers;  // "Name: value" lines
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds totalTimeout{0};
  std::size_t bodyCap = 0;
  // Proxy use: the environment's (loopback excepted), none, or the given proxy.
  enum class Proxy { environment, none, given } proxy = Proxy::environment;
  std::string proxyAddress;
  std::string proxyBypass;
};

struct HttpResponse {
  // What went wrong before a response arrived; none when there is a response.
  enum class Failure { none, cannotConnect, timeout, nameNotResolved, invalidUrl, internal } failure =
      Failure::cannotConnect;
  long status = 0;
  std::string statusText;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in arrival order
  std::string statusLine;
  std::string body;        // at most bodyCap bytes
  bool bodyFailed = false;  // the body broke off for a reason other than the server closing or the cap
};

HttpResponse performGet(const HttpRequest& request);

}  // namespace loom::platform::internet
