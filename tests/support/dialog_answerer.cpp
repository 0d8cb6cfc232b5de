#include "dialog_answerer.h"

#include "child_output.h"

#include <unistd.h>

DialogAnswerer::DialogAnswerer(std::string button) {
  const std::string command = std::string("/usr/bin/python3 '") + QUELVO_ANSWER_DIALOG_SCRIPT + "' " +
                              std::to_string(getpid()) + " '" + button + "' 60 2>&1";
  worker_ = std::thread([this, command] {
    answered_ = RunAndReadLines(command, [this](const std::string& text) {
      log_ += text + "\n";
      if (text.rfind("title:", 0) == 0) title_ = text.substr(6);
      if (text.rfind("text:", 0) == 0) texts_.push_back(text.substr(5));
    });
  });
}

DialogAnswerer::~DialogAnswerer() {
  if (worker_.joinable()) worker_.join();
}

bool DialogAnswerer::Finish() {
  if (worker_.joinable()) worker_.join();
  return answered_;
}
