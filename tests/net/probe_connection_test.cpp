#include "app/net/check_internet_connection.h"
#include "built_in_settings.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// Long enough for any probe made here; the probes that are meant to give up are given less.
constexpr auto kLimit = net::kProbeConnectLimit;

TEST(Probe, AnsweredConnectionMeansOnlineAndIsClosedWithNothingSent) {
  LoopbackListener listener;
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", listener.Port(), kLimit));
  const LoopbackListener::Accepted accepted = listener.AcceptWaiting();
  EXPECT_EQ(accepted.connections, 1u);
  EXPECT_EQ(accepted.closedByPeer, 1u) << "the listener saw the probe close its end";
  EXPECT_EQ(accepted.bytes, "");
}

TEST(Probe, RefusedConnectionMeansOffline) {
  const RefusingLoopbackPort closed;
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", closed.Port(), kLimit));
}

TEST(Probe, EveryCallMakesItsOwnConnection) {
  RefusingLoopbackPort closed;
  const std::uint16_t port = closed.Port();
  EXPECT_FALSE(net::ProbeConnection("127.0.0.1", port, kLimit));
  closed.Release();
  LoopbackListener listener(port);
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", port, kLimit));
  EXPECT_TRUE(net::ProbeConnection("127.0.0.1", port, kLimit));
  const LoopbackListener::Accepted accepted = listener.AcceptWaiting();
  EXPECT_EQ(accepted.connections, 2u);
  EXPECT_EQ(accepted.closedByPeer, 2u);
}

TEST(Probe, UsesTheBuiltInAddressAndPort) {
  ASSERT_EQ(built_in::ProbeAddress, "127.0.0.1");
  LoopbackListener listener(built_in::ProbePort);
  EXPECT_TRUE(CheckInternetConnection());
  const LoopbackListener::Accepted accepted = listener.AcceptWaiting();
  EXPECT_EQ(accepted.connections, 1u);
  EXPECT_EQ(accepted.closedByPeer, 1u);
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(Probe, ManyProbesLeaveNoDescriptorOpen) {
  LoopbackListener listener;
  const RefusingLoopbackPort closed;
  const std::size_t before = OpenDescriptors();
  LoopbackListener::Accepted accepted;
  for (int round = 0; round < 25; ++round) {
    // Fewer probes than the listener's backlog holds between two takings.
    for (int probe = 0; probe < 8; ++probe) {
      EXPECT_TRUE(net::ProbeConnection("127.0.0.1", listener.Port(), kLimit));
      EXPECT_FALSE(net::ProbeConnection("127.0.0.1", closed.Port(), kLimit));
    }
    // The connections taken are the listener's; those waiting to be taken are nobody's yet.
    ASSERT_EQ(OpenDescriptors(), before) << "after " << 16 * (round + 1) << " probes";
    const LoopbackListener::Accepted taken = listener.AcceptWaiting();
    accepted.connections += taken.connections;
    accepted.closedByPeer += taken.closedByPeer;
  }
  EXPECT_EQ(accepted.connections, 200u);
  EXPECT_EQ(accepted.closedByPeer, 200u);
}

// How a task run in a child process ended: why the child could not prepare for it, or its answer.
struct ChildOutcome {
  std::string unprepared;  // empty when the child could prepare
  int answer = -1;
};

constexpr int kUnprepared = 100;

// Runs `task` (answering 0 to 99) in a child process after `prepare`, which may change the
// child's own process-wide state (descriptor limit, network namespace) and answers why it could
// not, or nothing. The child must end within `limit`: it is ended, and the test fails, otherwise.
template <typename Prepare, typename Task>
testing::AssertionResult RunInChild(Prepare prepare, Task task, ChildOutcome* outcome,
                                    std::chrono::milliseconds limit = 30s) {
  int reasons[2];
  if (pipe2(reasons, O_CLOEXEC) != 0) return testing::AssertionFailure() << "no pipe";
  const pid_t child = fork();
  if (child < 0) return testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    close(reasons[0]);
    const std::string why = prepare();
    if (!why.empty()) {
      [[maybe_unused]] const ssize_t written = write(reasons[1], why.data(), why.size());
      _exit(kUnprepared);
    }
    _exit(task());
  }
  close(reasons[1]);
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  pollfd end{ended, POLLIN, 0};
  const bool endedInTime = ended >= 0 && poll(&end, 1, static_cast<int>(limit.count())) == 1;
  if (ended >= 0) close(ended);
  if (!endedInTime) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  char buffer[512];
  const ssize_t got = read(reasons[0], buffer, sizeof buffer);
  close(reasons[0]);
  if (!endedInTime) return testing::AssertionFailure() << "the child was still busy after " << limit.count() << " ms";
  if (!WIFEXITED(status)) return testing::AssertionFailure() << "the child ended abnormally";
  outcome->answer = WEXITSTATUS(status);
  if (outcome->answer == kUnprepared) outcome->unprepared.assign(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  return testing::AssertionSuccess();
}

constexpr int kOffline = 0;
constexpr int kOnline = 1;
constexpr int kDescriptorLeftOpen = 2;

TEST(Probe, NoNetworkMeansOffline) {
  // A network namespace of its own has only a loopback interface, and that one is down.
  ChildOutcome outcome;
  ASSERT_TRUE(RunInChild([] { return std::string(unshare(CLONE_NEWNET) == 0 ? "" : "no network namespace can be made here"); },
                         [] {
                           return net::ProbeConnection("127.0.0.1", 53, kLimit) ||
                                          net::ProbeConnection("192.0.2.1", 53, kLimit)
                                      ? kOnline
                                      : kOffline;
                         },
                         &outcome));
  if (!outcome.unprepared.empty()) GTEST_SKIP() << outcome.unprepared;
  EXPECT_EQ(outcome.answer, kOffline);
}

constexpr std::uint16_t kDroppedPort = 53;

// A network namespace of the child's own in which the packets to kDroppedPort arrive and are
// dropped unanswered, as a firewall or a captive network drops the probe's. (A packet dropped
// before it has left, by a queue of the sender's own, would not do: the system knows of that
// loss and gives up within seconds.)
std::string DropTheProbesPackets() {
  if (unshare(CLONE_NEWNET) != 0) return "no network namespace can be made here (it takes root)";
  if (std::system("ip link set lo up") != 0) return "the loopback interface cannot be brought up (iproute2's ip)";
  const std::string rules = "nft add table ip probe && nft add chain ip probe in '{ type filter hook input priority 0; }' && "
                            "nft add rule ip probe in tcp dport " + std::to_string(kDroppedPort) + " drop";
  if (std::system(rules.c_str()) != 0) return "no rule can drop the probe's packets (nftables' nft, the kernel's nf_tables)";
  return "";
}

// Unanswered, the probe gives up after its limit rather than the system's two minutes, and
// leaves nothing open.
TEST(Probe, UnansweredMeansOfflineOnceTheLimitHasPassed) {
  ChildOutcome outcome;
  ASSERT_TRUE(RunInChild(DropTheProbesPackets,
                         [] {
                           const std::size_t before = OpenDescriptors();
                           for (int probe = 0; probe < 3; ++probe)
                             if (net::ProbeConnection("127.0.0.1", kDroppedPort, 200ms)) return kOnline;
                           return OpenDescriptors() == before ? kOffline : kDescriptorLeftOpen;
                         },
                         &outcome));
  if (!outcome.unprepared.empty()) GTEST_SKIP() << outcome.unprepared;
  EXPECT_EQ(outcome.answer, kOffline);
}

TEST(Probe, NoSocketMeansOfflineWithoutAConnection) {
  LoopbackListener listener;
  ChildOutcome outcome;
  ASSERT_TRUE(RunInChild(
      [] {
        // Allow no further descriptor, so that socket() fails.
        const int next = open("/dev/null", O_RDONLY);
        close(next);
        const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
        return std::string(setrlimit(RLIMIT_NOFILE, &limit) == 0 ? "" : "the descriptor limit cannot be set");
      },
      [&] { return net::ProbeConnection("127.0.0.1", listener.Port(), kLimit) ? kOnline : kOffline; }, &outcome));
  ASSERT_EQ(outcome.unprepared, "");
  EXPECT_EQ(outcome.answer, kOffline);
  EXPECT_EQ(listener.AcceptWaiting().connections, 0u);
}

}  // namespace
