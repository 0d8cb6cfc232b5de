#include "child_output.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct PipeClose {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

}  // namespace

bool RunAndReadLines(const std::string& command, const std::function<void(const std::string&)>& onLine) {
  FILE* raw = popen(command.c_str(), "r");
  if (raw == nullptr) return false;
  std::unique_ptr<FILE, PipeClose> pipe(raw);
  char line[4096];
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    onLine(text);
  }
  const int status = pclose(pipe.release());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
        succeeded_ = RunAndReadLines(command, onLine);
        if (afterwards) afterwards(succeeded_);
        done_ = true;
      }) {}

CommandInBackground::~CommandInBackground() { Finish(); }

bool CommandInBackground::Finish() {
  if (worker_.joinable()) worker_.join();
  return succeeded_;
}
