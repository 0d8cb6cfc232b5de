#pragma once

#include <functional>
#include <string>

// Runs a shell command and hands each line it prints (without its line break) to `onLine`.
// True when the command ended with status 0.
bool RunAndReadLines(const std::string& command, const std::function<void(const std::string&)>& onLine);
