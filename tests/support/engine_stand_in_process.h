#pragma once

#include "platform/posix/file_descriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <string>

// A stand-in for one of the browser engine's processes, which need a display: the stand-in
// program (engine_stand_in.cpp) copied into `folder` under the name of one of the engine's
// executables (the kernel names a process after its executable) and started by this test
// directly, or by a launcher of its own (a shell named `launcher`) as the engine's sandbox
// launcher starts them: the launcher then tells how its child ended. Killed and collected when
// this object ends, if nothing did so before.
class EngineStandIn {
 public:
  struct Options {
    std::string launcher;  // empty: started by the test itself
    std::filesystem::path writesInto;  // empty: writes nothing
    bool firstThreadEnds = false;
  };

  EngineStandIn(const std::filesystem::path& folder, const std::string& name, const Options& options);
  ~EngineStandIn();
  EngineStandIn(const EngineStandIn&) = delete;
  EngineStandIn& operator=(const EngineStandIn&) = delete;

  // Runs under its name (and, where asked, its first thread has ended).
  bool Started() const { return named_; }
  // Ends it with a signal of this test's own and waits: a kill sent to it earlier would have
  // ended it first, as the kernel drops every signal after a kill.
  bool WasLeftAlone();
  // Has ended by now, the last of its threads too (left for WasKilled to collect).
  bool HasEnded() const;
  // Waits for its end (it was killed, or this never returns: the test's time-out says so).
  bool WasKilled();

 private:
  // The signal that ended it, once it has ended; 0 for any other end.
  int EndingSignal();

  pid_t pid_ = -1;
  pid_t launcherPid_ = -1;
  platform::FileDescriptor process_{-1};
  std::filesystem::path ending_;
  bool named_ = false;
  bool collected_ = false;
};
