#include "platform/user_namespaces.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

// The answers, in a child of this test, where it may change its own conditions.
constexpr int kAllowed = 10, kForbidden = 11, kNotPrepared = 12;

// A user namespace of the child's own in which no further user namespace may be made: the
// kernel keeps a limit of user namespaces for each namespace, and the child, the new one's
// owner, may set it to none. The way a container forbids them.
bool ForbidUserNamespaces() {
  if (unshare(CLONE_NEWUSER) != 0) return false;
  std::ofstream limit("/proc/sys/user/max_user_namespaces");
  limit << 0;
  limit.close();
  return static_cast<bool>(limit);
}

// This process may make a user namespace at all: in a chroot the kernel refuses them, and so may
// the container the tests run in. Neither case can be staged there.
bool MachineAllowsUserNamespaces() {
  const pid_t child = fork();
  if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct NamespaceCase {
  const char* name;
  bool forbidden;
};

void PrintTo(const NamespaceCase& condition, std::ostream* out) { *out << condition.name; }

class UserNamespaces : public testing::TestWithParam<NamespaceCase> {};

TEST_P(UserNamespaces, AreAllowedExactlyWhereTheSystemLetsThemBeMade) {
  if (!MachineAllowsUserNamespaces())
    GTEST_SKIP() << "this machine does not let the test make a user namespace (a chroot, or a container's limit)";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (GetParam().forbidden && !ForbidUserNamespaces()) _exit(kNotPrepared);
    _exit(platform::UserNamespacesAllowed() ? kAllowed : kForbidden);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), kNotPrepared) << "the test could not forbid user namespaces";
  EXPECT_EQ(WEXITSTATUS(status), GetParam().forbidden ? kForbidden : kAllowed);
}

INSTANTIATE_TEST_SUITE_P(Conditions, UserNamespaces,
                         testing::Values(NamespaceCase{"Allowed", false}, NamespaceCase{"LimitOfNone", true}),
                         [](const testing::TestParamInfo<NamespaceCase>& info) { return info.param.name; });

}  // namespace
