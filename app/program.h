#pragma once

// From process start to the end of the event loop; returns the exit code.
int RunProgram();
