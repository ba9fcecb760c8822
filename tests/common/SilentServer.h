// A TCP server on loopback that accepts every connection and never says a
// word: what a hung server or a wrong port behind a firewall looks like to a
// client waiting for the server's greeting.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace strandix::testing {

class TSilentServer {
 public:
  TSilentServer();
  ~TSilentServer();
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
  // Connections accepted so far.
  int accepted() const { return accepted_.load(); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stopping_{false};
  std::vector<int> clients_;
  std::thread acceptor_;
};

}  // namespace strandix::testing
