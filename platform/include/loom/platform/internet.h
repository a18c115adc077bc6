// Settings and counters of the WinINet calls (wininet.h).
//
// Environment, read when a request is made: LOOM_INTERNET=offline makes every request fail as an
// unreachable network would; LOOM_INTERNET_ORIGIN=http://127.0.0.1:8080 sends every request to that
// origin instead, keeping the path and query (a plug-in's fixed address can then be served by a test).
// The C++ calls below win over the environment.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace loom::platform::internet {

struct Settings {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds totalTimeout{5000};  // the whole request: connect, headers and body
  // The most body bytes kept, whatever Content-Length says; the rest is not read. A read past the cap
  // ends as at the end of the body.
  std::size_t bodyCap = 1 << 20;
  std::optional<bool> offline;
  std::optional<std::string> origin;
};

void setSettings(const Settings& settings);
Settings settings();

// Handles opened by InternetOpenA and InternetOpenUrlA and not yet closed.
std::size_t openHandleCount();

// Requests InternetOpenUrlA has sent since start-up.
std::size_t requestCount();

}  // namespace loom::platform::internet
