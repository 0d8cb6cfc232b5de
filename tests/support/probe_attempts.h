#pragma once

// Counts this process's attempts to connect to the built-in probe address and port, answered or
// refused. The site counts only the answered ones, so with the probe port closed it cannot tell
// "no probe was made" from "a probe was made and refused"; this counter can. It watches every
// connect() of the process and passes each on unchanged.
class ProbeAttempts {
 public:
  ProbeAttempts();
  // Attempts since this object was made.
  unsigned Count() const;

 private:
  unsigned long start_;
};
