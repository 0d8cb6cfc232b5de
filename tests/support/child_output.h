#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Runs a shell command and hands each line it prints (without its line break) to `onLine`.
// True when the command ended with status 0.
bool RunAndReadLines(const std::string& command, const std::function<void(const std::string&)>& onLine);

// The first line a shell command prints, without its line break; empty when it prints none.
std::string FirstLineOf(const std::string& command);

// The shell command that runs one of the tests' Python tools with `arguments` (already quoted
// where needed), its errors mixed into its output.
std::string PythonToolCommand(const char* script, const std::string& arguments);

// RunAndReadLines on a thread of its own, so that the test's event loop keeps running meanwhile;
// `afterwards` runs on that thread too, told whether the command ended with status 0. The lines
// and `afterwards` may touch only what outlives this object.
class CommandInBackground {
 public:
  CommandInBackground(std::string command, std::function<void(const std::string&)> onLine,
                      std::function<void(bool succeeded)> afterwards = {});
  ~CommandInBackground();
  CommandInBackground(const CommandInBackground&) = delete;
  CommandInBackground& operator=(const CommandInBackground&) = delete;

  bool Done() const { return done_; }
  // Waits for the command to end. True when it ended with status 0.
  bool Finish();
  // Ends the command, and what it started, if it still runs; then waits for it.
  void Stop();

 private:
  bool succeeded_ = false;
  std::atomic<bool> done_{false};
  std::atomic<pid_t> group_{0};  // the command's process group, once it runs
  std::thread worker_;
};
