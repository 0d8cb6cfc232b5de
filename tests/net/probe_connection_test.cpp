#include "app/net/check_internet_connection.h"
#include "built_in_settings.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>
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
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", UnusedLoopbackPort()));
}

TEST(Probe, EveryCallMakesItsOwnConnection) {
  const std::uint16_t port = UnusedLoopbackPort();
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", port));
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

TEST(Probe, NoSocketMeansOfflineWithoutAConnection) {
  LoopbackListener listener;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Allow no further descriptor, so that socket() fails.
    const int next = open("/dev/null", O_RDONLY);
    close(next);
    const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
    setrlimit(RLIMIT_NOFILE, &limit);
    _exit(net::ProbeConnection("127.0.0.1", listener.Port()) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(listener.AcceptWaiting(), 0u);
}

}  // namespace
