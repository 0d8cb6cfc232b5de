#include "child_output.h"

#include <sys/wait.h>

#include <cstdio>
#include <memory>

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
