#include "platform/user_namespaces.h"

#include <sched.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace platform {

bool UserNamespacesAllowed() {
  // The child does nothing but begin life in a namespace of its own: sharing the memory
  // (no copy of the page tables, as a fork would make) and this thread waiting until it has
  // gone, it needs no more than a small stack of its own.
  alignas(16) std::array<char, 16 * 1024> stack;
  const pid_t child = clone(+[](void*) { return 0; }, stack.data() + stack.size(),
                            CLONE_VM | CLONE_VFORK | CLONE_NEWUSER | SIGCHLD, nullptr);
  if (child < 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace platform
