/*
 * Serves one scripted HTTP reply on a loopback port so the tests can run without reaching any
 * other machine. The constructor binds and listens, then starts a thread that accepts connections
 * one at a time and answers each with the same reply. The thread checks the atomic stopping_ flag
 * between short polls and during stalls, so the destructor can set it and join quickly. Recorded
 * request heads are shared with the test thread under mutex_.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Port 0 lets the system pick a free port, and getsockname reads back the number it chose.
int boundLoopbackSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) throw std::runtime_error("bind");
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

bool sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a peer that has gone into an error return instead of a SIGPIPE.
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    // An error or a send of zero ends the transfer; a partial send moves the pointer and the loop
    // retries the rest.
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

LoopbackServer::LoopbackServer(ScriptedReply reply) : reply_(std::move(reply)) {
  listener_ = boundLoopbackSocket(port_);
  listen(listener_, 8);
  // The thread starts last, so serve sees a listening socket and a final port.
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // The thread must be joined before the listener closes, so serve never polls a closed
  // descriptor.
  thread_.join();
  close(listener_);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int LoopbackServer::closedPort() {
  int port = 0;
  int fd = boundLoopbackSocket(port);
  close(fd);  // bound, never listened: a connection there is refused
  return port;
}

bool LoopbackServer::waitOrStop(std::chrono::milliseconds duration) const {
  // The wait sleeps in 5 ms steps so a stop request ends it within about 5 ms; a zero duration
  // returns at once.
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

void LoopbackServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The 20 ms poll timeout makes the loop check stopping_ regularly even when no client
    // connects.
    if (poll(&waiting, 1, 20) <= 0) continue;
    int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    answer(connection);
    close(connection);
  }
}

void LoopbackServer::answer(int connection) {
  std::string request;
  char chunk[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd readable{connection, POLLIN, 0};
    // A stop request or a poll error abandons the connection before its request is recorded.
    if (stopping_ || poll(&readable, 1, 20) < 0) return;
    if (!(readable.revents & POLLIN)) continue;
    ssize_t got = recv(connection, chunk, sizeof(chunk), 0);
    // recv returns 0 when the client closes before finishing its head, and the connection is
    // dropped.
    if (got <= 0) return;
    request.append(chunk, static_cast<std::size_t>(got));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the head up to the blank line is kept, which is what requests() promises.
    requests_.push_back(request.substr(0, request.find("\r\n\r\n")));
  }
  if (!waitOrStop(reply_.stallBeforeHead)) return;
  // Connection: close is added so the client can take the end of the connection as the end of the
  // body.
  std::string head = reply_.head + "\r\nConnection: close\r\n\r\n";
  if (!sendAll(connection, head.data(), head.size())) return;
  if (!sendAll(connection, reply_.body.data(), reply_.body.size())) return;
  const std::string filler(16 * 1024, 'x');
  // Filler goes in 16 KiB chunks: 4194300 bytes are 255 full chunks and then 16380. The loop ends
  // early if the client goes away or the server is stopping.
  for (std::size_t left = reply_.fillerBytes; left > 0 && !stopping_;) {
    const std::size_t n = std::min(left, filler.size());
    if (!sendAll(connection, filler.data(), n)) return;
    left -= n;
  }
  // After the stall, serve closes the connection.
  waitOrStop(reply_.stallAfterBody);
}
