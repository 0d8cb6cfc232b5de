#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A notification server written for the tests, in its own thread as a server runs in its own
// process: a real server (dunst) answers every call at once, and the case it stands in for is a
// server that is slow to answer. It owns org.freedesktop.Notifications on the session bus when
// nobody else does, says what it can do at once, and holds its answers to Notify until told.
class StandInNotificationServer {
 public:
  struct Received {
    std::uint32_t replaces = 0;
    std::string summary;
    std::string body;
  };

  StandInNotificationServer();
  ~StandInNotificationServer();
  StandInNotificationServer(const StandInNotificationServer&) = delete;
  StandInNotificationServer& operator=(const StandInNotificationServer&) = delete;

  // It owns the server's name on the bus.
  bool Serving() const;
  // Every Notify call, in the order it came.
  std::vector<Received> Calls() const;
  // The Notify calls not answered yet.
  std::size_t Held() const;
  // The most notifications it showed at one time (a replaced one counts once, a closed one goes).
  std::size_t MostShownAtOnce() const;
  // Answers the held calls, and the later ones at once.
  void Release();

 private:
  struct State;
  std::shared_ptr<State> state_;
};
