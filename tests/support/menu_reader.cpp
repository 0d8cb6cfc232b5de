#include "menu_reader.h"

#include "child_output.h"

#include <unistd.h>

#include <cstdio>

MenuReader::MenuReader() {
  const std::string command =
      std::string("/usr/bin/python3 '") + QUELVO_READ_MENU_SCRIPT + "' " + std::to_string(getpid()) + " 30 2>&1";
  worker_ = std::thread([this, command] {
    read_ = RunAndReadLines(command, [this](const std::string& line) {
      log_ += line + "\n";
      if (line.rfind("menu:", 0) == 0)
        std::sscanf(line.c_str() + 5, "%d,%d,%d,%d", &left_, &top_, &width_, &height_);
      else if (line == "-")
        items_.push_back(line);
      else if (line.rfind("item:", 0) == 0)
        items_.push_back(line.substr(5));
    });
    done_ = true;
  });
}

MenuReader::~MenuReader() {
  if (worker_.joinable()) worker_.join();
}

bool MenuReader::Done() const { return done_; }

bool MenuReader::Finish() {
  if (worker_.joinable()) worker_.join();
  return read_;
}
