#pragma once

#include <gio/gio.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The desktop's services that keep the screen awake, as stand-ins written for the tests: each owns
// its name on the test desktop's session bus through a connection of its own, grants every
// inhibition and records every call it receives.
enum class AwakeService {
  ScreenSaver,     // org.freedesktop.ScreenSaver: Inhibit(s application, s reason) -> u, UnInhibit(u)
  SessionManager,  // org.gnome.SessionManager: Inhibit(s app, u window, s reason, u flags) -> u, Uninhibit(u)
  Portal,          // org.freedesktop.portal.Desktop: Inhibit(s window, u flags, a{sv}) -> o, Request.Close
};

const char* AwakeServiceName(AwakeService service);

class StandInAwakeService {
 public:
  struct Call {
    std::string method;
    std::string arguments;  // as GLib prints them; the request's path for Close
    friend void PrintTo(const Call& call, std::ostream* out) { *out << call.method << ' ' << call.arguments; }
  };

  // Returns once the service owns its name.
  explicit StandInAwakeService(AwakeService service);
  ~StandInAwakeService();
  StandInAwakeService(const StandInAwakeService&) = delete;
  StandInAwakeService& operator=(const StandInAwakeService&) = delete;

  AwakeService Service() const { return service_; }
  const std::vector<Call>& Calls() const { return calls_; }
  // The inhibitions granted and not lifted.
  std::size_t Held() const { return held_.size(); }
  // Runs the event loop until every call that this process sent the service on the session bus
  // before has arrived, and the service's answers to them have been handled (the bus keeps one
  // sender's messages to one receiver in order, and the answers come back in order).
  bool CaughtUp() const;

 private:
  struct Connection;
  void Received(GDBusMethodInvocation* invocation, const char* path, const char* method, GVariant* arguments);

  AwakeService service_;
  std::unique_ptr<Connection> connection_;
  std::vector<Call> calls_;
  std::set<std::string> held_;  // cookies and request paths
  unsigned granted_ = 0;
};
