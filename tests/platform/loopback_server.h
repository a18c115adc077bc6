// A one-thread HTTP server on 127.0.0.1 with an ephemeral port, answering every connection with one
// scripted reply. Loopback only: the tests never reach past this machine.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedReply {
  std::string head;                      // status line and headers, without the blank line
  std::string body;
  std::size_t fillerBytes = 0;           // then this many more body bytes, sent until the client goes
  std::chrono::milliseconds stallBeforeHead{0};
  std::chrono::milliseconds stallAfterBody{0};  // keep the connection open, silent, before closing it
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ScriptedReply reply);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  // The requests received so far, each up to its blank line.
  std::vector<std::string> requests() const;

  // A loopback port with nothing listening on it.
  static int closedPort();

 private:
  void serve();
  void answer(int connection);
  bool waitOrStop(std::chrono::milliseconds duration) const;  // false when told to stop meanwhile

  ScriptedReply reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};
