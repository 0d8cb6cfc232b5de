#pragma once

#include <chrono>

namespace platform {

// The browser engine shows pages and keeps the profile's data (cookies, local storage,
// IndexedDB, caches) in processes of its own, started by this program directly or, in the
// engine's sandbox, through its launcher. They go on writing into the profile folder after the
// browsers and the loader are gone: a page that saves its data as its window goes away, data
// the engine writes lazily. Ends them all at once, with the sandbox's launchers and D-Bus
// proxies (nothing they still hold is kept), and waits at most `limit` until those that write
// into the profile have ended. Call only once no browser and no loader is left. False when one
// of them was still running at the limit.
bool EndBrowserEngineProcesses(std::chrono::milliseconds limit);

}  // namespace platform
