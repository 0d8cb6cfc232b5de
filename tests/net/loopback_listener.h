#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A TCP listener on 127.0.0.1 for probe tests. Connections wait in the backlog until Accept().
class LoopbackListener {
 public:
  // Port 0 picks a free port.
  explicit LoopbackListener(std::uint16_t port = 0);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t Port() const { return port_; }

  // The connections taken, and what their peers did with them.
  struct Accepted {
    unsigned connections = 0;
    unsigned closedByPeer = 0;  // the peer closed its end (the end of the stream came)
    std::string bytes;          // what the peers sent
  };
  // Takes every connection that is waiting, without blocking for new ones, and reads each until
  // its peer closes it, or `closeLimit` has passed without that (a peer that keeps its end open).
  Accepted AcceptWaiting(std::chrono::milliseconds closeLimit = std::chrono::seconds(5));

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// A loopback port on which nothing listens, so connections to it are refused. The port stays
// taken while the object lives: no other socket, not even a connecting one, gets it meanwhile.
class RefusingLoopbackPort {
 public:
  RefusingLoopbackPort();
  ~RefusingLoopbackPort();
  RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
  RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

  std::uint16_t Port() const { return port_; }
  // Frees the port, for a listener to take it.
  void Release();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};
