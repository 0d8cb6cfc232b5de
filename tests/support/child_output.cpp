#include "child_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct FileClose {
  void operator()(FILE* file) const { fclose(file); }
};

// The environment of the test's helpers. The program, once its browsers' environment is made,
// points its children at a message bus of its own; the helpers stand for the desktop's programs
// (an accessibility client, a second start) and get the desktop's session bus back.
std::vector<std::string> DesktopEnvironment() {
  constexpr std::string_view kSessionBus = "DBUS_SESSION_BUS_ADDRESS=";
  constexpr std::string_view kDesktopBus = "QUELVO_DESKTOP_BUS_ADDRESS=";
  std::vector<std::string> variables;
  std::optional<std::string> desktopBus;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    if (text.starts_with(kDesktopBus))
      desktopBus = std::string(kSessionBus) + std::string(text.substr(kDesktopBus.size()));
    else
      variables.emplace_back(text);
  }
  if (desktopBus) {
    std::erase_if(variables, [&](const std::string& variable) { return variable.starts_with(kSessionBus); });
    variables.push_back(*desktopBus);
  }
  return variables;
}

// Runs `command` through the shell in a process group of its own, telling `started` the group's
// id, and hands each line it prints to `onLine`.
bool RunInGroupAndReadLines(const std::string& command, const std::function<void(const std::string&)>& onLine,
                            const std::function<void(pid_t)>& started) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  std::vector<std::string> variables = DesktopEnvironment();
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    return false;
  }
  if (started) started(pid);
  std::unique_ptr<FILE, FileClose> output(fdopen(ends[0], "r"));
  char line[4096];
  while (output && fgets(line, sizeof line, output.get()) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    onLine(text);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool RunAndReadLines(const std::string& command, const std::function<void(const std::string&)>& onLine) {
  return RunInGroupAndReadLines(command, onLine, {});
}

std::string FirstLineOf(const std::string& command) {
  std::optional<std::string> first;
  RunAndReadLines(command, [&](const std::string& line) {
    if (!first) first = line;
  });
  return first.value_or("");
}

std::string PythonToolCommand(const char* script, const std::string& arguments) {
  return std::string("/usr/bin/python3 '") + script + "' " + arguments + " 2>&1";
}

CommandInBackground::CommandInBackground(std::string command, std::function<void(const std::string&)> onLine,
                                         std::function<void(bool)> afterwards)
    : worker_([this, command = std::move(command), onLine = std::move(onLine), afterwards = std::move(afterwards)] {
        succeeded_ = RunInGroupAndReadLines(command, onLine, [this](pid_t group) { group_ = group; });
        if (afterwards) afterwards(succeeded_);
        done_ = true;
      }) {}

CommandInBackground::~CommandInBackground() { Finish(); }

bool CommandInBackground::Finish() {
  if (worker_.joinable()) worker_.join();
  return succeeded_;
}

void CommandInBackground::Stop() {
  // Until the group is known, the command is still starting; once it is done, nothing runs.
  while (!done_ && group_ == 0) std::this_thread::yield();
  if (!done_) kill(-group_, SIGTERM);
  Finish();
}
