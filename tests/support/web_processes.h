#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

// The engine's processes of one kind ("WebKitWebProces", "WebKitNetworkPr": their names as the
// kernel keeps them) started by this (test) process, directly or through the sandbox.
std::vector<pid_t> EngineProcessesOfThisProgram(std::string_view name);

// When a process was started, in seconds since the system booted, as the kernel counts it (to its
// clock ticks); a negative number when it cannot be read.
double StartedSinceBoot(pid_t pid);
// Now, on the same clock.
double NowSinceBoot();

// The engine's web processes started by this (test) process.
std::vector<pid_t> WebProcessesOfThisProgram();

// Ends them as a crash would (SIGKILL); answers how many there were.
unsigned KillWebProcesses();
