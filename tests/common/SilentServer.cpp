/*
 * Opens a loopback listener on a port the system picks and runs a thread that accepts connections
 * but never reads from or writes to them. If any setup step fails, listener_ stays -1, port_ stays
 * 0 and no thread starts. The destructor sets stopping_, joins the thread, and only then closes
 * the clients and the listener, so clients_ is touched by one thread at a time.
 */
#include "tests/common/SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace strandix::testing {

TSilentServer::TSilentServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof address;
  // getsockname is what reveals the port that bind chose for port 0.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Accepted sockets stay open and unread until the server goes.
  acceptor_ = std::thread([this] {
    while (!stopping_.load()) {
      pollfd waiting{listener_, POLLIN, 0};
      // The 100 ms timeout makes the loop recheck stopping_, so destruction waits at most about
      // that long.
      if (::poll(&waiting, 1, 100) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      clients_.push_back(client);
      ++accepted_;
    }
  });
}

TSilentServer::~TSilentServer() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (int client : clients_) ::close(client);
  if (listener_ >= 0) ::close(listener_);
}

}  // namespace strandix::testing
