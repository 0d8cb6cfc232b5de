#include "dialog_answerer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

struct PipeClose {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

}  // namespace

DialogAnswerer::DialogAnswerer(std::string button) {
  const std::string command = std::string("/usr/bin/python3 '") + QUELVO_ANSWER_DIALOG_SCRIPT + "' " +
                              std::to_string(getpid()) + " '" + button + "' 60 2>&1";
  worker_ = std::thread([this, command] {
    FILE* raw = popen(command.c_str(), "r");
    if (raw == nullptr) return;
    std::unique_ptr<FILE, PipeClose> pipe(raw);
    char line[4096];
    while (fgets(line, sizeof line, pipe.get()) != nullptr) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      log_ += text + "\n";
      if (text.rfind("title:", 0) == 0) title_ = text.substr(6);
      if (text.rfind("text:", 0) == 0) texts_.push_back(text.substr(5));
    }
    answered_ = WEXITSTATUS(pclose(pipe.release())) == 0;
  });
}

DialogAnswerer::~DialogAnswerer() {
  if (worker_.joinable()) worker_.join();
}

bool DialogAnswerer::Finish() {
  if (worker_.joinable()) worker_.join();
  return answered_;
}
