#include "app/net/check_internet_connection.h"
#include "built_in_settings.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

TEST(Probe, AnsweredConnectionMeansOnlineAndIsClosedWithNothingSent) {
  LoopbackListener listener;
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", listener.Port()));
  std::string received;
  EXPECT_EQ(listener.AcceptWaiting(&received), 1u);
  EXPECT_EQ(received, "");
}

TEST(Probe, RefusedConnectionMeansOffline) {
  const RefusingLoopbackPort closed;
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", closed.Port()));
}

TEST(Probe, EveryCallMakesItsOwnConnection) {
  RefusingLoopbackPort closed;
  const std::uint16_t port = closed.Port();
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", port));
  closed.Release();
  LoopbackListener listener(port);
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", port));
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", port));
  EXPECT_EQ(listener.AcceptWaiting(), 2u);
}

TEST(Probe, UsesTheBuiltInAddressAndPort) {
  ASSERT_EQ(built_in::ProbeAddress, "127.0.0.1");
  LoopbackListener listener(built_in::ProbePort);
  EXPECT_TRUE(CheckInternetConnection());
  EXPECT_EQ(listener.AcceptWaiting(), 1u);
}

// Runs `probe` in a child process and returns its answer; the child may change its own
// process-wide state (descriptor limit, network namespace) first.
template <typename Prepare, typename Probe>
testing::AssertionResult ProbeInChild(Prepare prepare, Probe probe, bool* online) {
  const pid_t child = fork();
  if (child < 0) return testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    if (!prepare()) _exit(2);
    _exit(probe() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return testing::AssertionFailure() << "the child could not prepare or ended abnormally";
  *online = WEXITSTATUS(status) == 1;
  return testing::AssertionSuccess();
}

TEST(Probe, NoNetworkMeansOffline) {
  // A network namespace of its own has only a loopback interface, and that one is down.
  bool online = true;
  const auto result = ProbeInChild([] { return unshare(CLONE_NEWNET) == 0; },
                                   [] { return net::ProbeConnection("127.0.0.1", 53) ||
                                               net::ProbeConnection("192.0.2.1", 53); },
                                   &online);
  if (!result) GTEST_SKIP() << "no network namespace can be made here: " << result.message();
  EXPECT_FALSE(online);
}

TEST(Probe, NoSocketMeansOfflineWithoutAConnection) {
  LoopbackListener listener;
  bool online = true;
  ASSERT_TRUE(ProbeInChild(
      [] {
        // Allow no further descriptor, so that socket() fails.
        const int next = open("/dev/null", O_RDONLY);
        close(next);
        const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
      },
      [&] { return net::ProbeConnection("127.0.0.1", listener.Port()); }, &online));
  EXPECT_FALSE(online);
  EXPECT_EQ(listener.AcceptWaiting(), 0u);
}

}  // namespace
