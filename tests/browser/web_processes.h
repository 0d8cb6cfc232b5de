#pragma once

#include <sys/types.h>

#include <vector>

// The engine's web processes started by this (test) process, directly or through the sandbox.
std::vector<pid_t> WebProcessesOfThisProgram();

// Ends them as a crash would (SIGKILL); answers how many there were.
unsigned KillWebProcesses();
