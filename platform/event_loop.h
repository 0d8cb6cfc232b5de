#pragma once

#include <chrono>
#include <functional>

namespace platform {

// Runs pending events without blocking.
void ProcessPendingEvents();

// Runs the event loop until `done` returns true or `limit` has passed; returns `done()`.
bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace platform
