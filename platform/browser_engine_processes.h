#pragma once

#include <chrono>

namespace platform {

// The browser engine shows pages and keeps the profile's data (cookies, local storage,
// IndexedDB, caches) in processes of its own, started by this program directly or, in the
// engine's sandbox, through its launcher. They go on writing into the profile folder after the
// browsers and the loader are gone: a page that saves its data as its window goes away, data
// the engine writes lazily. Any of them may write there: the network process keeps the data,
// the sandbox lends the web process the media keys' folder, and without the sandbox a web
// process reaches every file. Ends them all, with the sandbox's launchers and D-Bus proxies
// (nothing they still hold is kept), and waits at most `limit` until every one has ended, the
// last of its threads too: none writes anything more then. Call only once no browser and no
// loader is left. False when one was still running at the limit.
bool EndBrowserEngineProcesses(std::chrono::milliseconds limit);

}  // namespace platform
