#include "platform/user_namespaces.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

// The ways the program could learn at start whether the browser's sandbox can be made; the one
// it uses is UserNamespacesAllowed (docs/browser-sandbox.md has the figures and the choice).
namespace {

// The kept check: a child in a user namespace of its own, sharing the program's memory.
void CloneIntoAUserNamespace(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::UserNamespacesAllowed());
}
BENCHMARK(CloneIntoAUserNamespace);

// The same child in every namespace the sandbox launcher makes for a web process.
void CloneIntoAllTheSandboxNamespaces(benchmark::State& state) {
  alignas(16) std::array<char, 16 * 1024> stack;
  for (auto _ : state) {
    const pid_t child = clone(+[](void*) { return 0; }, stack.data() + stack.size(),
                              CLONE_VM | CLONE_VFORK | CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWIPC |
                                  CLONE_NEWUTS | CLONE_NEWNET | SIGCHLD,
                              nullptr);
    if (child > 0) waitpid(child, nullptr, 0);
  }
}
BENCHMARK(CloneIntoAllTheSandboxNamespaces);

// A forked child that asks for a user namespace: the fork copies the program's page tables.
void ForkAndUnshare(benchmark::State& state) {
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(ForkAndUnshare);

// The kernel's settings alone: cheapest, but blind to seccomp filters and other refusals.
void ReadTheKernelSettings(benchmark::State& state) {
  for (auto _ : state) {
    std::array<char, 32> text{};
    for (const char* setting : {"/proc/sys/user/max_user_namespaces", "/proc/sys/kernel/unprivileged_userns_clone"}) {
      const int file = open(setting, O_RDONLY | O_CLOEXEC);
      if (file < 0) continue;
      benchmark::DoNotOptimize(read(file, text.data(), text.size() - 1));
      close(file);
    }
    benchmark::DoNotOptimize(std::atol(text.data()));
  }
}
BENCHMARK(ReadTheKernelSettings);

}  // namespace
