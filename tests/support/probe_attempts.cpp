/*
 * Defines a connect() that counts calls aimed at the built-in IPv4 probe address and port, then
 * forwards every call to the next connect() in the library search order. The shared counter only
 * grows; a ProbeAttempts keeps its value from construction and reports the difference, so several
 * can count side by side.
 */
#include "probe_attempts.h"

#include "built_in_settings.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// The count is the process's, like the connections it counts.
std::atomic<unsigned long>& AttemptsSoFar() {
  static std::atomic<unsigned long> attempts{0};
  return attempts;
}

bool IsTheProbe(const sockaddr* address, socklen_t length) {
  if (address == nullptr || length < sizeof(sockaddr_in) || address->sa_family != AF_INET) return false;
  sockaddr_in target;
  // Copied rather than cast, so that the caller's address needs no particular alignment.
  std::memcpy(&target, address, sizeof target);
  in_addr probe{};
  return ntohs(target.sin_port) == built_in::ProbePort &&
         inet_pton(AF_INET, std::string(built_in::ProbeAddress).c_str(), &probe) == 1 &&
         target.sin_addr.s_addr == probe.s_addr;
}

}  // namespace

// Linked into the test executable, this connect() stands before the C library's.
extern "C" int connect(int socket, const sockaddr* address, socklen_t length) {
  // Counted before the call is made, whatever its result.
  if (IsTheProbe(address, length)) ++AttemptsSoFar();
  static const auto next = reinterpret_cast<int (*)(int, const sockaddr*, socklen_t)>(dlsym(RTLD_NEXT, "connect"));
  return next(socket, address, length);
}

ProbeAttempts::ProbeAttempts() : start_(AttemptsSoFar().load()) {}

unsigned ProbeAttempts::Count() const { return static_cast<unsigned>(AttemptsSoFar().load() - start_); }
